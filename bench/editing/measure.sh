#!/bin/sh
# Builds and runs the editing probe headless on the 60,000-paragraph document.
set -e
cd "$(dirname "$0")/../.."
cmake --build build -j2 --target edit_probe >/dev/null
QT_QPA_PLATFORM=offscreen build/bench/edit_probe "${1:-60000}"
