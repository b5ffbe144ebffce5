#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what it holds and needs.
# Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
command -v dpkg-deb >/dev/null || { echo "skipped: dpkg-deb is not installed"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for f in ./usr/lib/orvane/Quillmark ./usr/lib/orvane/Tabulon ./usr/lib/orvane/Startdeck ./usr/lib/orvane/orvane-convert \
         ./usr/lib/orvane/TbnOptions.dll ./usr/lib/orvane/orvane-layout.ini ./usr/bin/tabulon \
         ./usr/share/orvane/EngHelps.html ./usr/share/applications/org.orvane.Quillmark.desktop \
         ./usr/share/mime/packages/orvane.xml ./usr/share/metainfo/org.orvane.Tabulon.metainfo.xml \
         ./usr/share/icons/hicolor/256x256/apps/org.orvane.Tabulon.png; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
if grep -E '(^|/)(tests|bench|tools)/' "$work/contents"; then fail "the package holds build tools or tests"; fi
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6printsupport6 libsodium23 qt6-qpa-plugins; do
  case "$depends" in *"$d"*) ;; *) fail "Depends lacks $d: $depends" ;; esac
done
echo "package: $(basename "$deb"), $(wc -l <"$work/contents") entries"
