#!/usr/bin/env bash
# Builds a release and the Debian package tarvena_<version>_<arch>.deb in the
# current folder (CPack; dependencies found by dpkg-shlibdeps). When lintian
# is installed, the package is checked and any error stops the script.
#   bash scripts/package.sh && apt install ./tarvena_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$PWD
TARVENA_PACKAGE=1 "$root/scripts/setup.sh"
build=${TARVENA_PACKAGE_BUILD_DIR:-$root/build-package}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Debian's hardening flags (stack protector, fortify, relro, bindnow).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTARVENA_BUILD_TESTS=OFF -DTARVENA_BUILD_BENCH=OFF -DTARVENA_BUILD_FUZZ=OFF "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/tarvena_*.deb
(cd "$build" && cpack -G DEB)
deb=$(cd "$build" && ls tarvena_*.deb)
cp "$build/$deb" "$out/$deb"
echo "Pacote: $out/$deb"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$out/$deb"
fi
