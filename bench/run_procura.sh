#!/usr/bin/env bash
# Builds the benchmarks in Release mode into build-bench/ and runs the item
# search benchmark (per keystroke, at 1,000, 10,000 and 32,767 items).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVENA_BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVENA_BUILD_BENCH=ON -DTARVENA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_procura --parallel "$(nproc)"
echo
QT_QPA_PLATFORM=offscreen exec "$build/bench/procura/bench_procura" "$@"
