#!/bin/sh
# Exports the 60,000-paragraph RTF of the RTF benchmark as PDF HQ with
# orvane-convert beside LibreOffice's --convert-to pdf, and as PNG pages
# (the first 100), with the time and memory peak of each.
# The machine may be shared: CPU seconds (user + system) are the fairer figure.
# Usage: bench/export/compare.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
convert="$build/bin/orvane-convert"
generate="$build/bench/generate_big_rtf"
first="$build/bench/export_first_pages"
for tool in "$convert" "$generate" "$first"; do
    [ -x "$tool" ] || { echo "missing $tool: build the project with benchmarks first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generate" "$work/big.rtf"

# "wall_seconds cpu_seconds peak_MB" of the command given.
measure() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >"$work/out.txt" 2>&1
    awk '{ printf "%s %.2f %.0f\n", $1, $2 + $3, $4 / 1024 }' "$work/time.txt"
}

printf '%-40s %8s %8s %8s\n' "" "wall s" "cpu s" "peak MB"
set -- $(measure "$convert" "$work/big.rtf" "$work/hq.pdf")
ours_s=$1 ours_cpu=$2
printf '%-40s %8s %8s %8s\n' "orvane-convert big.rtf out.pdf (HQ)" "$1" "$2" "$3"
set -- $(measure "$convert" --pdf=sq "$work/big.rtf" "$work/sq.pdf")
printf '%-40s %8s %8s %8s\n' "orvane-convert --pdf=sq" "$1" "$2" "$3"
set -- $(measure "$first" "$work/big.rtf" "$work/page.png" 100)
printf '%-40s %8s %8s %8s   %s\n' "PNG export, first 100 pages" "$1" "$2" "$3" "$(cat "$work/out.txt" | grep pages)"
if command -v soffice >/dev/null; then
    mkdir -p "$work/lo"
    set -- $(measure soffice "-env:UserInstallation=file://$work/profile" --headless \
        --convert-to pdf --outdir "$work/lo" "$work/big.rtf")
    printf '%-40s %8s %8s %8s\n' "soffice --convert-to pdf" "$1" "$2" "$3"
    awk -v a="$1" -v b="$ours_s" -v c="$2" -v d="$ours_cpu" \
        'BEGIN { if (b > 0 && d > 0) printf "LibreOffice / ours: %.1fx wall, %.1fx cpu\n", a / b, c / d }'
fi
command -v pdfinfo >/dev/null && pdfinfo "$work/hq.pdf" | awk '/^Pages:/ { print "PDF HQ pages: " $2 }'
