#!/usr/bin/env bash
# ./run.sh [quillmark|tabulon|startdeck] [FILE]
# Installs what is missing, builds, and starts one of the programs.
set -euo pipefail
cd "$(dirname "$0")"
program="${1:-quillmark}"
case "$program" in
  quillmark) exe=Quillmark ;;
  tabulon)   exe=Tabulon ;;
  startdeck) exe=Startdeck ;;
  *) echo "usage: ./run.sh [quillmark|tabulon|startdeck] [FILE]" >&2; exit 2 ;;
esac
shift || true
./setup.sh
./build.sh
if [ ! -x "build/bin/$exe" ]; then
  echo "$exe is not built yet in this version of Orvane." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Start the program under a virtual display, for example:" >&2
  echo "  xvfb-run -a ./run.sh $program $*" >&2
  exit 1
fi
file_args=()
[ $# -gt 0 ] && file_args=("$(realpath -m -- "$1")")
exec "build/bin/$exe" "${file_args[@]}"
