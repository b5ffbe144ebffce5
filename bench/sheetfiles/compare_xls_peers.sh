#!/usr/bin/env bash
# Times Excel workbooks (".xls") through orvane-convert beside LibreOffice
# Calc and Gnumeric's ssconvert on the same files, in one run:
#  - save: a 65,536-row x 4-column CSV written as Excel 97-2003 (BIFF8);
#  - open: that workbook read and written out as CSV;
#  - the same for Excel 5.0 (BIFF5) on 16,384 rows.
# Those are the most rows each version holds: no ".xls" holds 100,000 rows.
# Prints wall time, cpu time and peak memory of each, the ratios, and
# orvane's memory per cell above the same run on a one-cell file.
#   bench/sheetfiles/compare_xls_peers.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
convert="$(realpath "$build/bin/orvane-convert")"
[ -x "$convert" ] || { echo "build orvane-convert first ($convert)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
def write(path, rows):
    with open(path, "w", newline="") as f:
        for r in range(1, rows + 1):
            f.write('%d,Customer %d,%.2f,"Street %d, Town"\r\n' % (r, r % 997, r * 1.25, r % 50))
write(sys.argv[1] + "/big.csv", 65536)
write(sys.argv[1] + "/b5.csv", 16384)
with open(sys.argv[1] + "/tiny.csv", "w") as f:
    f.write("1\r\n")
PY

measure() { # name, cells, command...
  local name=$1 cells=$2; shift 2
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" > /dev/null 2> "$work/err.txt" || {
    echo "$name: failed"; sed 's/^/  /' "$work/err.txt" | head -5; return 0; }
  read -r secs user sys kb < "$work/time.txt"
  local cpu
  cpu=$(echo "$user + $sys" | bc)
  printf '%-34s %7.2f s wall %7.2f s cpu %9d KiB peak\n' "$name" "$secs" "$cpu" "$kb"
  echo "$name|$secs|$cpu|$kb|$cells" >> "$work/results.txt"
}


echo "(wall time suffers when other work shares the machine; cpu time less so)"
"$convert" "$work/tiny.csv" "$work/tiny.xls" 2> /dev/null || true
measure "orvane baseline (1 cell)" 1 "$convert" "$work/tiny.xls" "$work/tiny.out.csv"
for v in 8 5; do
  src=$([ $v = 8 ] && echo big || echo b5)
  rows=$([ $v = 8 ] && echo 65536 || echo 16384)
  cells=$((rows * 4))
  biff=$([ $v = 8 ] && echo excel_biff8 || echo excel_biff7)
  echo "== Excel $([ $v = 8 ] && echo 97-2003 || echo 5.0): $rows rows x 4 columns"
  measure "orvane save (csv -> xls$v)" $cells "$convert" --xls=$v "$work/$src.csv" "$work/ours$v.xls"
  measure "orvane open (xls$v -> csv)" $cells "$convert" "$work/ours$v.xls" "$work/ours$v.csv"
  if command -v soffice > /dev/null; then
    mkdir -p "$work/lo$v"
    filter=$([ $v = 8 ] && echo "xls:MS Excel 97" || echo "xls:MS Excel 95")
    measure "soffice save (csv -> xls$v)" $cells soffice -env:UserInstallation=file://$work/profile --headless \
      --infilter=CSV:44,34,76,1 --convert-to "$filter" --outdir "$work/lo$v" "$work/$src.csv"
    cp "$work/ours$v.xls" "$work/lo$v/in$v.xls"
    measure "soffice open (xls$v -> csv)" $cells soffice -env:UserInstallation=file://$work/profile --headless \
      --convert-to csv --outdir "$work/lo$v" "$work/lo$v/in$v.xls"
  fi
  if command -v ssconvert > /dev/null; then
    measure "ssconvert save (csv -> xls$v)" $cells ssconvert -T Gnumeric_Excel:$biff "$work/$src.csv" "$work/gn$v.xls"
    measure "ssconvert open (xls$v -> csv)" $cells ssconvert "$work/ours$v.xls" "$work/gn$v.csv"
  fi
done

echo "== ratios (peer / orvane, same operation)"
awk -F'|' '
  NR == 1 { base = $4; next }
  { split($1, w, " "); op = w[2] " " w[3] " " w[4] " " w[5]; }
  $1 ~ /^orvane/ { wall[op] = $2; cpu[op] = $3; mem[op] = $4;
                   printf "%-34s %6.1f bytes per cell above the baseline\n", $1, ($4 - base) * 1024 / $5; next }
  (op in wall) { printf "%-34s %6.1fx wall %6.1fx cpu %6.1fx memory\n", $1, $2 / wall[op], $3 / cpu[op], $4 / mem[op] }
' "$work/results.txt"
