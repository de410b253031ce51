#!/usr/bin/env bash
# Builds the benchmarks in Release mode into build-bench/ and runs the
# spreadsheet benchmark; extra arguments go to the benchmark (--help lists them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVENA_BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVENA_BUILD_BENCH=ON -DTARVENA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_planilha --parallel "${TARVENA_BENCH_JOBS:-2}"
echo
exec "$build/bench/planilha/bench_planilha" "$@"
