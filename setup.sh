#!/usr/bin/env bash
# Installs every Debian package Orvane needs to build, run and test.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libgl-dev
  libx11-dev zlib1g-dev libpng-dev libsodium-dev libexpat1-dev
  libtiff-tools libtiff-dev
  poppler-utils
  libgif-dev gifsicle qpdf
  libbenchmark-dev
  xvfb xauth
  breeze-icon-theme desktop-file-utils appstream shared-mime-info dpkg-dev
  fonts-liberation2 fonts-dejavu-core fonts-urw-base35
  libhunspell-dev hunspell-en-us hunspell-en-gb
  libsane-dev qt6-webengine-dev
  unixodbc-dev libsqliteodbc
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup.sh: run as root or install sudo" >&2; exit 1; }
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
