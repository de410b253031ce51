#!/usr/bin/env bash
# Builds the benchmarks in Release mode into build-bench/ and runs the
# printed-proposal benchmark; extra arguments are item counts (default 1000
# and 10000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVENA_BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVENA_BUILD_BENCH=ON -DTARVENA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_impressao --parallel "$(nproc)"
echo
QT_QPA_PLATFORM=offscreen exec "$build/bench/printing/bench_impressao" "$@"
