#!/usr/bin/env bash
# Builds and runs every test. Tests that open windows run on a virtual X
# display with Mesa's software renderer. Everything is built and run twice:
# as released (optimised), and as a Debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer, where Qt's own assertions are live too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe QT_QPA_PLATFORM=xcb
# A crashing Qt test ends at once instead of first attaching a debugger for
# its stack, which can wait for as long as the test's timeout.
export QTEST_DISABLE_STACK_DUMP=1
# Every test fails after this many seconds, so a hang ends the run in
# minutes rather than never; the slowest, random_use_tests, takes about 40 s
# in the sanitized build on a busy two-core machine.
timeout=600

build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs"
# -noreset: by default Xvfb resets itself whenever its last client leaves, and
# a test that connects during that reset is refused ("could not connect to
# display"). With tests starting and ending in parallel that happens now and then.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout "$timeout"
# The Debian package of this build: its contents, lintian, install, run, removal.
bash "$root/scripts/test-package.sh"

asan="$root/build-sanitize"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DSOLAR_BENCH=OFF -DSOLAR_SANITIZE=ON >/dev/null
cmake --build "$asan" -j"$jobs"
supp="$root/tests/sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp
# The same virtual display as above, -noreset for the same reason.
# LeakSanitizer's own tracer now and then crashes in the exit-time leak check
# of a window test whose every case passed ("LeakSanitizer has encountered a
# fatal error", about one run of a window test in two hundred): only then are
# the failed tests run once more, and they must pass.
log="$asan/ctest-output.log"
if ! xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$asan" --output-on-failure -j"$jobs" --timeout "$timeout" | tee "$log"; then
  grep -q "LeakSanitizer has encountered a fatal error" "$log" || exit 1
  echo "LeakSanitizer's tracer failed; running the failed tests once more."
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$asan" --output-on-failure --rerun-failed --timeout "$timeout"
fi
