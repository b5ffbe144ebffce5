#!/usr/bin/env bash
# Times a 100,000-row, 4-column workbook in .xlsx and .ods through
# orvane-convert (open: into the native workbook; save: from the native
# workbook) beside LibreOffice Calc and Gnumeric's ssconvert doing the same
# conversions on the same files, in one run. Prints wall and CPU time, peak
# memory, memory per cell, and the ratios to orvane.
#   bench/sheetfiles/compare_office_peers.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
convert="$build/bin/orvane-convert"
[ -x "$convert" ] || { echo "build orvane-convert first ($convert)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cells=400000

# The input: numbers, a text, a decimal and a formula in every row, written
# by us as .vts and as each format, so every program opens the same workbook.
python3 - "$work/big.csv" <<'PY'
import sys
with open(sys.argv[1], "w", newline="") as f:
    for r in range(1, 100001):
        f.write('%d,Customer %d,%.2f,=A%d*C%d\r\n' % (r, r % 997, r * 1.25, r, r))
PY
"$convert" "$work/big.csv" "$work/big.vts" 2>/dev/null || true
"$convert" "$work/big.vts" "$work/big.xlsx"
"$convert" "$work/big.vts" "$work/big.ods"
echo "input: 100000 rows x 4 columns ($(wc -c < "$work/big.xlsx") bytes .xlsx, $(wc -c < "$work/big.ods") bytes .ods)"
echo "(wall time suffers when other work shares the machine; cpu time less so)"

measure() { # name, command...
  local name=$1; shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" > /dev/null 2> "$work/err.txt" || {
    echo "$name: failed"; sed 's/^/  /' "$work/err.txt" | head -5; return 0; }
  read -r secs user sys kb < "$work/time.txt"
  local cpu
  cpu=$(echo "$user + $sys" | bc)
  printf '%-30s %7.2f s wall %7.2f s cpu %9d KiB peak %6.1f bytes/cell\n' "$name" "$secs" "$cpu" "$kb" "$(echo "$kb * 1024 / $cells" | bc -l)"
  echo "$name|$secs|$cpu|$kb" >> "$work/results.txt"
}

lo=(soffice "-env:UserInstallation=file://$work/profile" --headless)
for ext in xlsx ods; do
  : > "$work/results.txt"
  echo "== .$ext open"
  measure "orvane ($ext -> vts)" "$convert" "$work/big.$ext" "$work/out.vts"
  command -v soffice > /dev/null && { mkdir -p "$work/lo"; measure "soffice ($ext -> csv)" "${lo[@]}" --convert-to csv --outdir "$work/lo" "$work/big.$ext"; }
  command -v ssconvert > /dev/null && measure "ssconvert ($ext -> csv)" ssconvert "$work/big.$ext" "$work/gn.csv"
  awk -F'|' 'NR == 1 { wall = $2; cpu = $3; mem = $4; next }
    { printf "  %-28s %5.1fx wall  %5.1fx cpu  %5.1fx memory of orvane\n", $1, $2 / wall, $3 / cpu, $4 / mem }' "$work/results.txt"

  : > "$work/results.txt"
  echo "== .$ext open and save"
  measure "orvane ($ext -> $ext)" "$convert" "$work/big.$ext" "$work/out.$ext"
  command -v soffice > /dev/null && { mkdir -p "$work/lo2"; measure "soffice ($ext -> $ext)" "${lo[@]}" --convert-to $ext --outdir "$work/lo2" "$work/big.$ext"; }
  command -v ssconvert > /dev/null && measure "ssconvert ($ext -> $ext)" ssconvert "$work/big.$ext" "$work/gn.$ext"
  awk -F'|' 'NR == 1 { wall = $2; cpu = $3; mem = $4; next }
    { printf "  %-28s %5.1fx wall  %5.1fx cpu  %5.1fx memory of orvane\n", $1, $2 / wall, $3 / cpu, $4 / mem }' "$work/results.txt"
done
