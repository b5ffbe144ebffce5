#!/bin/sh
# Opens the 60,000-paragraph benchmark document (about 12 MB of RTF, some
# 1,500 pages) in Quillmark under a virtual display and prints what a writer
# feels: first screen, idle, CPU while idle, a keystroke, Page Down, Ctrl+End
# and a zoom step (the status bar on). Then times LibreOffice opening the same
# file (headless conversion to its own format, so loading and laying out count).
# Usage: bench/surface/measure.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
probe="$build/bench/surface_probe"
generate="$build/bench/generate_big_rtf"
for tool in "$probe" "$generate"; do
    [ -x "$tool" ] || { echo "missing $tool: build the bench targets first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generate" "$work/big.rtf"
echo "input: $(stat -c %s "$work/big.rtf") bytes of RTF"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
xvfb-run -a "$probe" "$work/big.rtf" 2>/dev/null
if command -v soffice >/dev/null; then
    start=$(date +%s.%N)
    soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to odt --outdir "$work/lo" "$work/big.rtf" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "LibreOffice open (to .odt): $(echo "$end - $start" | bc) s"
fi
