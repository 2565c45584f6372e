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
# The command line is read before any display is looked for: --help and
# --version print and exit 0, a bad option gets its one line and 2.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app" --help >"$out" 2>"$err"
status=$?
[ "$status" -eq 0 ] && [ ! -s "$err" ] && grep -q -- "--select NAME" "$out" || { echo "FAIL: --help gave status $status"; cat "$err"; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app" --version >"$out" 2>"$err"
status=$?
[ "$status" -eq 0 ] && grep -q "^solar-system " "$out" || { echo "FAIL: --version gave status $status"; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app" --step 5000 >"$out" 2>"$err"
status=$?
echo "--step 5000: status $status, stderr:"; cat "$err"
[ "$status" -eq 2 ] && [ ! -s "$out" ] && [ "$(wc -l <"$err")" -eq 1 ] && grep -q "'5000'" "$err" ||
  { echo "FAIL: want one line and status 2"; exit 1; }
# An element file that cannot be opened is a bad command line too.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$app" --elements /nonexistent/MPCORB.DAT >"$out" 2>"$err"
status=$?
echo "--elements /nonexistent/MPCORB.DAT: status $status, stderr:"; cat "$err"
[ "$status" -eq 2 ] && [ ! -s "$out" ] && [ "$(wc -l <"$err")" -eq 1 ] && grep -q "cannot be opened" "$err" ||
  { echo "FAIL: want one line and status 2"; exit 1; }
echo "ok"
