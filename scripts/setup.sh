#!/usr/bin/env bash
# Installs the Debian packages Tarvena needs to build, run and test.
# Quick when everything is already there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkgconf
  qt6-base-dev libqt6opengl6-dev libgl-dev libqt6sql6-sqlite
  zlib1g-dev libpugixml-dev
  libxlsxwriter-dev libminizip-dev python3-openpyxl
  xvfb xauth fonts-dejavu-core
  fonts-liberation poppler-utils
  qt6-translations-l10n
  shared-mime-info desktop-file-utils python3
)
if [[ "${TARVENA_FUZZ:-}" == 1 ]]; then
  PACKAGES+=(clang libclang-rt-dev)
fi
if [[ "${TARVENA_PACKAGE:-}" == 1 ]]; then
  PACKAGES+=(dpkg-dev file)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Instalando: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
