#!/bin/sh
# Times orvane-convert against LibreOffice on the same generated document,
# RTF to plain text, and reports wall time, peak memory and the ratio.
# Usage: bench/rtf/compare.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
convert="$build/bin/orvane-convert"
generate="$build/bench/generate_big_rtf"
for tool in "$convert" "$generate"; do
    [ -x "$tool" ] || { echo "missing $tool: configure with -DORVANE_BENCH=ON and build first" >&2; exit 1; }
done
command -v soffice >/dev/null || { echo "soffice is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generate" "$work/big.rtf"
size=$(stat -c %s "$work/big.rtf")

# Prints "wall_seconds cpu_seconds peak_kilobytes" for the command given.
# CPU time is shown beside wall time because the machine may be shared.
measure() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >/dev/null 2>&1
    awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/time.txt"
}

set -- $(measure "$convert" "$work/big.rtf" "$work/ours.txt")
ours_s=$1 ours_cpu=$2 ours_kb=$3
mkdir -p "$work/lo"
set -- $(measure soffice "-env:UserInstallation=file://$work/profile" --headless \
    --convert-to txt:Text --outdir "$work/lo" "$work/big.rtf")
lo_s=$1 lo_cpu=$2 lo_kb=$3

# Same words? LibreOffice writes a byte-order mark, CR LF line ends and a
# line end after the last paragraph.
sed '1s/^\xEF\xBB\xBF//; s/\r$//' "$work/lo/big.txt" > "$work/lo.txt"
{ cat "$work/ours.txt"; echo; } > "$work/ours-eol.txt"
if cmp -s "$work/lo.txt" "$work/ours-eol.txt"; then
    same=yes
else
    same=no
fi

awk -v size="$size" -v os="$ours_s" -v oc="$ours_cpu" -v ok="$ours_kb" \
    -v ls="$lo_s" -v lc="$lo_cpu" -v lk="$lo_kb" -v same="$same" 'BEGIN {
    printf "input: %.1f MB of RTF\n", size / 1048576
    printf "orvane-convert: %6.2f s wall %6.2f s cpu  peak %7.1f MB (%.1f x file size)\n", os, oc, ok / 1024, ok * 1024 / size
    printf "LibreOffice:    %6.2f s wall %6.2f s cpu  peak %7.1f MB\n", ls, lc, lk / 1024
    printf "ratio: orvane-convert is %.1f times faster (wall), %.1f times (cpu)\n", (os > 0 ? ls / os : 0), (oc > 0 ? lc / oc : 0)
    printf "same text: %s\n", same
}'
