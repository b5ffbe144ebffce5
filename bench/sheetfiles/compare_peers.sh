#!/usr/bin/env bash
# Times a 100,000-row, 4-column CSV through orvane-convert (into the native
# workbook and back to CSV) beside LibreOffice Calc and Gnumeric doing the
# same conversions on the same file, in one run. Prints wall time and peak
# memory of each, and the ratios.
#   bench/sheetfiles/compare_peers.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
convert="$build/bin/orvane-convert"
[ -x "$convert" ] || { echo "build orvane-convert first ($convert)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/big.csv" <<'PY'
import sys
with open(sys.argv[1], "w", newline="") as f:
    for r in range(1, 100001):
        f.write('%d,Customer %d,%.2f,"Street %d, Town"\r\n' % (r, r % 997, r * 1.25, r % 50))
PY
echo "input: $(wc -c < "$work/big.csv") bytes, 100000 rows x 4 columns"

measure() { # name, command...
  local name=$1; shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" > /dev/null 2> "$work/err.txt" || {
    echo "$name: failed"; sed 's/^/  /' "$work/err.txt" | head -5; return 0; }
  read -r secs user sys kb < "$work/time.txt"
  local cpu
  cpu=$(echo "$user + $sys" | bc)
  printf '%-24s %7.2f s wall %7.2f s cpu %9d KiB peak\n' "$name" "$secs" "$cpu" "$kb"
  echo "$name|$secs|$cpu|$kb" >> "$work/results.txt"
}

echo "(wall time suffers when other work shares the machine; cpu time less so)"
measure "orvane (csv -> vts)" "$convert" "$work/big.csv" "$work/ours.vts"
measure "orvane (csv -> csv)" "$convert" "$work/big.csv" "$work/ours.csv"
if command -v soffice > /dev/null; then
  mkdir -p "$work/lo"
  measure "soffice (csv -> csv)" soffice -env:UserInstallation=file://$work/profile --headless \
    --infilter=CSV:44,34,76,1 --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" --outdir "$work/lo" "$work/big.csv"
  measure "soffice (csv -> ods)" soffice -env:UserInstallation=file://$work/profile --headless \
    --infilter=CSV:44,34,76,1 --convert-to ods --outdir "$work/lo" "$work/big.csv"
fi
if command -v ssconvert > /dev/null; then
  measure "ssconvert (csv -> gnumeric)" ssconvert "$work/big.csv" "$work/big.gnumeric"
  measure "ssconvert (csv -> csv)" ssconvert "$work/big.csv" "$work/gnumeric.csv"
fi

awk -F'|' 'NR == 1 { wall = $2; cpu = $3; mem = $4; next }
  { printf "%-24s %5.1fx wall  %5.1fx cpu  %5.1fx memory of orvane\n", $1, $2 / wall, $3 / cpu, $4 / mem }' \
  "$work/results.txt"
