#!/usr/bin/env bash
# The viewer started where no display can be opened: one line on standard
# error that says so and where to turn, nothing on standard output, status 1
# (not Qt's abort and core dump).
set -u
app=$1
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for display in unset ":97"; do
  if [ "$display" = unset ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app" >"$out" 2>"$err"
  else
    env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb "$app" >"$out" 2>"$err"
  fi
  status=$?
  echo "DISPLAY $display: status $status, stderr:"; cat "$err"
  [ "$status" -eq 1 ] || { echo "FAIL: want status 1"; exit 1; }
  [ ! -s "$out" ] || { echo "FAIL: want nothing on standard output"; exit 1; }
  [ "$(wc -l <"$err")" -eq 1 ] || { echo "FAIL: want exactly one line"; exit 1; }
  grep -q "no display" "$err" && grep -q "scripts/run.sh" "$err" || { echo "FAIL: wrong message"; exit 1; }
done
echo "ok"
