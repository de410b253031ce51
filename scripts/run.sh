#!/usr/bin/env bash
# Installs what is needed, builds and starts Tarvena.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${TARVENA_BUILD_DIR:-$root/build}/src/tarvena" "$@"
