#!/bin/sh
# Prints the 60,000-paragraph RTF of the RTF benchmark to PDF with
# orvane-convert --print-to-pdf and converts it with LibreOffice's
# --convert-to pdf, and reports both times, the page counts and the ratio;
# then runs bench_pages for the preview figures.
# Usage: bench/pages/compare.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
convert="$build/bin/orvane-convert"
generate="$build/bench/generate_big_rtf"
pages="$build/bench/bench_pages"
for tool in "$convert" "$generate" "$pages"; do
    [ -x "$tool" ] || { echo "missing $tool: build the project with benchmarks first" >&2; exit 1; }
done
for tool in soffice pdfinfo; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generate" "$work/big.rtf"

# "wall_seconds cpu_seconds" of the command given (the machine may be shared).
measure() {
    /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" >/dev/null 2>&1
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time.txt"
}

set -- $(measure "$convert" --print-to-pdf "$work/ours.pdf" "$work/big.rtf")
ours_s=$1 ours_cpu=$2
mkdir -p "$work/lo"
set -- $(measure soffice "-env:UserInstallation=file://$work/profile" --headless \
    --convert-to pdf --outdir "$work/lo" "$work/big.rtf")
lo_s=$1 lo_cpu=$2
ours_pages=$(pdfinfo "$work/ours.pdf" | awk '/^Pages:/ { print $2 }')
lo_pages=$(pdfinfo "$work/lo/big.pdf" | awk '/^Pages:/ { print $2 }')

printf '%-34s %8s %8s %7s\n' "" "wall s" "cpu s" "pages"
printf '%-34s %8s %8s %7s\n' "orvane-convert --print-to-pdf" "$ours_s" "$ours_cpu" "$ours_pages"
printf '%-34s %8s %8s %7s\n' "soffice --convert-to pdf" "$lo_s" "$lo_cpu" "$lo_pages"
awk -v a="$lo_s" -v b="$ours_s" 'BEGIN { if (b > 0) printf "LibreOffice / ours (wall): %.1fx\n", a / b }'
echo
"$pages" "$work/big.rtf" "$work/pages.pdf"
