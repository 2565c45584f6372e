#!/usr/bin/env bash
# Runs a test program under a window manager on the test's X display: a bare
# X server ignores what only a window manager does, such as making a window
# full screen. Starts openbox when the display has no window manager, waits
# until it manages the screen, runs the program, then stops openbox again.
# Usage: with_window_manager.sh PROGRAM [ARG...]
set -u
: "${DISPLAY:?with_window_manager.sh needs an X display (run the tests under xvfb-run)}"

# A window manager names a window of its own on the root window, and that
# window names itself: a name left behind by one that has ended is no proof.
has_window_manager() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

root_properties() {
  xprop -root 2>/dev/null | sed -n 's/^\([A-Za-z_0-9]*\)(.*/\1/p' | sort -u
}

wm=
if ! has_window_manager; then
  if ! command -v openbox >/dev/null; then
    echo "with_window_manager.sh: no window manager on $DISPLAY and no openbox to start (scripts/setup.sh installs it)" >&2
    exit 1
  fi
  before=$(root_properties)
  openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    has_window_manager && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  if ! has_window_manager; then
    echo "with_window_manager.sh: openbox did not start on $DISPLAY" >&2
    kill "$wm" 2>/dev/null
    exit 1
  fi
fi

"$@"
status=$?
if [ -n "$wm" ]; then
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  # openbox leaves its root window properties behind; the display goes back
  # to the bare server the other tests expect.
  for p in $(comm -13 <(echo "$before") <(root_properties)); do
    xprop -root -remove "$p"
  done
fi
exit $status
