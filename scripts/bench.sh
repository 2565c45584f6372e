#!/usr/bin/env bash
# Builds and runs a benchmark.
#   bash scripts/bench.sh [ARGS]          micro-benchmarks of the ephemeris;
#                                         ARGS go to Google Benchmark
#   bash scripts/bench.sh frames [ROUNDS [PART...]]
#                                         the frame benchmark: the viewer
#                                         against a clear-only Qt OpenGL widget
#                                         and a bare clear-only Qt OpenGL window
#                                         on one virtual X display (Mesa llvmpipe);
#                                         ROUNDS is 5 unless given; PART is
#                                         frames, paused, first, moving or
#                                         features (all five when none is named)
#   bash scripts/bench.sh files [ARGS]    reading small bodies' element files,
#                                         and the default set loaded
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build"
# A build folder once configured with -DSOLAR_BENCH=OFF keeps that in its
# cache, which would leave the benchmarks' targets out.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSOLAR_BENCH=ON >/dev/null

if [ "${1:-}" = frames ]; then
  shift
  cmake --build "$build" --target solar-system gl-floor frame-bench -j"$(nproc)" >/dev/null
  export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe QT_QPA_PLATFORM=xcb
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" \
    "$build/bench/frame-bench" "$build/app/solar-system" "$build/bench/gl-floor" "$@"
fi

if [ "${1:-}" = files ]; then
  shift
  cmake --build "$build" --target small-body-files-bench -j"$(nproc)" >/dev/null
  exec "$build/bench/small-body-files-bench" "$@"
fi

cmake --build "$build" --target ephem-bench -j"$(nproc)"
"$build/bench/ephem-bench" "$@"
