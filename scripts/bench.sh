#!/usr/bin/env bash
# Builds and runs the micro-benchmarks; extra arguments go to Google Benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target ephem-bench -j"$(nproc)"
"$build/bench/ephem-bench" "$@"
