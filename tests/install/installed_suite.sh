#!/usr/bin/env bash
# Installs the built suite into a temporary prefix and checks it as a user
# would meet it: the desktop files pass their validators, every program
# starts with a fresh HOME, reads its defaults from the prefix, writes only
# under that HOME, and a damaged settings file is left as it was.
# Usage: installed_suite.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in lib/orvane/Quillmark lib/orvane/Tabulon lib/orvane/Startdeck lib/orvane/orvane-convert \
         lib/orvane/Options.dll lib/orvane/orvane-layout.ini bin/quillmark bin/orvane-convert \
         share/orvane/QmkEng.html share/orvane/QmkOptions.bin share/orvane/TabulonOptions.bin \
         share/applications/org.orvane.Tabulon.desktop share/mime/packages/orvane.xml \
         share/metainfo/org.orvane.Quillmark.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.orvane.Startdeck.svg \
         share/icons/hicolor/48x48/apps/org.orvane.Quillmark.png; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop entries"
else
  echo "skipped: desktop-file-validate is not installed"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix"/share/metainfo/*.xml >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log"; fail "metainfo"; }
else
  echo "skipped: appstreamcli is not installed"
fi
if command -v update-mime-database >/dev/null; then
  cp -r "$prefix/share/mime" "$work/mime"
  out=$(XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1) || fail "MIME package: $out"
  [ -z "$out" ] || fail "MIME package: $out"
  grep -q "application/x-orvane-vts" "$work/mime/types" || fail "MIME types not registered"
else
  echo "skipped: update-mime-database is not installed"
fi

# What the prefix holds before any program runs: nothing may change it.
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
snapshot >"$work/prefix.before"

# Starts a program with a fresh HOME, waits until it has read its start-up
# options (the shipped default copied into the user's folder), checks it is
# still running, then ends it.
start_program() {
  local command=$1 options=$2 home=$3
  mkdir -p "$home"
  (cd "$home" && exec env -i PATH="$PATH" HOME="$home" QT_QPA_PLATFORM=offscreen \
     "$prefix/bin/$command" >"$home.log" 2>&1) &
  local pid=$! waited=0
  while [ ! -s "$home/.config/orvane/$options" ] && [ $waited -lt 600 ]; do
    kill -0 $pid 2>/dev/null || { cat "$home.log"; fail "$command ended at start"; }
    sleep 0.1; waited=$((waited + 1))
  done
  kill -0 $pid 2>/dev/null || { cat "$home.log"; fail "$command ended at start"; }
  kill -KILL $pid; wait $pid 2>/dev/null || true
  [ -s "$home/.config/orvane/$options" ] || fail "$command did not read $options from the prefix"
  cmp -s "$home/.config/orvane/$options" "$prefix/share/orvane/$options" || fail "$command's $options is not the default"
}

start_program quillmark QmkOptions.bin "$work/home-quillmark"
start_program tabulon TabulonOptions.bin "$work/home-tabulon"

# A damaged settings file in the user's folder is never overwritten.
home=$work/home-damaged
mkdir -p "$home/.config/orvane"
printf '\x00\xff[Libr\x01aries\nOptions=' >"$home/.config/orvane/Traylet.ini"
cp "$home/.config/orvane/Traylet.ini" "$work/damaged.copy"
start_program quillmark QmkOptions.bin "$home"
cmp -s "$home/.config/orvane/Traylet.ini" "$work/damaged.copy" || fail "a damaged Traylet.ini was overwritten"

# Startdeck reads no option record; it must start and stay up.
home=$work/home-startdeck
mkdir -p "$home"
(cd "$home" && exec env -i PATH="$PATH" HOME="$home" QT_QPA_PLATFORM=offscreen "$prefix/bin/startdeck" >"$home.log" 2>&1) &
pid=$!
sleep 3
kill -0 $pid 2>/dev/null || { cat "$home.log"; fail "startdeck ended at start"; }
kill -KILL $pid; wait $pid 2>/dev/null || true

# The converter works from the installed tree.
printf 'a,b\n1,2\n' >"$work/in.csv"
"$prefix/bin/orvane-convert" "$work/in.csv" "$work/out.vts" || fail "orvane-convert"
head -c 4 "$work/out.vts" | grep -q OVTS || fail "orvane-convert wrote no workbook"

snapshot >"$work/prefix.after"
diff "$work/prefix.before" "$work/prefix.after" >/dev/null || fail "a program wrote under the prefix: $(diff "$work/prefix.before" "$work/prefix.after" | head -5)"
# Each user's files stay in that user's HOME.
[ ! -e "$work/home-tabulon/.config/orvane/QmkOptions.bin" ] || fail "one user's files appeared in another HOME"
echo "installed suite: all checks passed"
