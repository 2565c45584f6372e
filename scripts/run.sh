#!/usr/bin/env bash
# Builds the viewer and opens it. Without a display it runs the viewer on a
# virtual X display for a few seconds, saves a screenshot and prints its path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target solar-system -j"$(nproc)"
app="$build/app/solar-system"

if [ -n "${DISPLAY:-}" ] && xset q >/dev/null 2>&1 || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi

shot="${SOLAR_SCREENSHOT:-$root/build/screenshot.png}"
seconds="${SOLAR_SECONDS:-5}"
echo "No display: running the viewer on a virtual display for ${seconds} s."
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash -c '
  "$1" & pid=$!
  sleep "$2"
  import -window root "$3"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
' _ "$app" "$seconds" "$shot"
echo "Screenshot: $shot"
