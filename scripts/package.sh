#!/usr/bin/env bash
# Builds the Debian package of the viewer and the planet-positions and
# planet-events tools into build/ and prints its path. Install it with
# `apt-get install ./<file>.deb`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what the package holds; the tests and benchmarks are not built for it.
cmake --build "$build" --target solar-system planet-positions planet-events -j"$(nproc)" >/dev/null
if ! log=$(cd "$build" && cpack -G DEB 2>&1); then
  printf '%s\n' "$log" >&2
  exit 1
fi
# CPack names the file it wrote as "- package: <path> generated."
sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$log"
