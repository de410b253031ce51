#!/usr/bin/env bash
# Builds the benchmarks in Release mode into build-bench/ and runs the price
# history benchmark (32,767 items looked up over 500,000 rows; a save of that
# tender recorded). TARVENA_BENCH_HISTORICO=FILE keeps a copy of the filled
# history there for the runs after.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVENA_BENCH_BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVENA_BUILD_BENCH=ON -DTARVENA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_historico --parallel 2
echo
exec "$build/bench/historico/bench_historico" "$@"
