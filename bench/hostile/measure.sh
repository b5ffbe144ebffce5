#!/bin/sh
# Reads each hostile fixture the way the editors do (through orvane-convert)
# and reports the outcome, wall time and peak memory of each, so a reader's
# caps can be checked against what a real machine spends on them.
# Usage: bench/hostile/measure.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
convert="$build/bin/orvane-convert"
fixtures="$(dirname "$0")/../../tests/fixtures/hostile"
[ -x "$convert" ] || { echo "missing $convert: build the project first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-24s %-6s %8s %10s\n' file status seconds peak_MiB
for pair in inflate-256m.rtc:txt inflate-1g.rtc:txt inflate-settings.vts:csv empty.csv:vts; do
    name=${pair%%:*}
    out="$work/out.${pair##*:}"
    set +e
    /usr/bin/time -f '%e %M' -o "$work/time" "$convert" "$fixtures/$name" "$out" >/dev/null 2>"$work/err"
    status=$?
    set -e
    read -r secs kib <<EOF
$(tail -n 1 "$work/time")
EOF
    printf '%-24s %-6s %8s %10s\n' "$name" "$status" "$secs" "$((kib / 1024))"
done
