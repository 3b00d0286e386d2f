#!/usr/bin/env bash
# Installs the Debian packages Corvane needs to build, run and test.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config mold
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-5compat-dev
  libgl-dev libxkbcommon-dev
  libssl-dev libsqlite3-dev
  libgsf-1-dev libquazip1-qt6-dev libzint-dev pxlib-dev libgcab-dev
  libbenchmark-dev
  libpq-dev
  postgresql
  fonts-noto-cjk
  qt6-translations-l10n tango-icon-theme
  libicu-dev
  poppler-utils
  sqlite3 cabextract
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
