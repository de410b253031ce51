#!/usr/bin/env bash
# Renders the PNG sizes of the program's icon from data/icons/tarvena.svg
# (run after changing the SVG; the PNGs are kept in the repository so that
# building needs no SVG renderer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v rsvg-convert >/dev/null; then
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get install -y -qq --no-install-recommends librsvg2-bin
fi
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$root/data/icons/tarvena.svg" -o "$root/data/icons/tarvena-$size.png"
done
