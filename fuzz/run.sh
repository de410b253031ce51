#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, ASan, UBSan) and runs it for
# a bounded time: fuzz/run.sh [SECONDS] (default 60). Findings go to
# build-fuzz/findings; the working corpus to build-fuzz/corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
TARVENA_FUZZ=1 "$root/scripts/setup.sh"
build="$root/build-fuzz"
if [[ ! -f "$build/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVENA_BUILD_FUZZ=ON -DTARVENA_BUILD_TESTS=OFF
fi
cmake --build "$build" --target fuzz_vqz
mkdir -p "$build/corpus" "$build/findings"
"$build/fuzz/fuzz_vqz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -max_len=262144 -artifact_prefix="$build/findings/" "$build/corpus" "$root/fuzz/seeds"
