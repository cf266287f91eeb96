#!/usr/bin/env bash
# Sets up, builds and runs every test. Without a display the tests run under Xvfb.
# Pass --asan for the Debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(bash "$here/scripts/build.sh" "$@" | tail -n 1)"
cd "$build"
run=(ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
display() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1920x1200x24" "$@"
    else
        "$@"
    fi
}
if [ "${1:-}" = "--asan" ]; then
    # The GL driver and the desktop bus keep allocations for the life of the process, so
    # the gl tests run without leak checking; every other test keeps it.
    status=0
    display "${run[@]}" -LE gl || status=$?
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" display "${run[@]}" -L gl || status=$?
    exit "$status"
fi
display "${run[@]}"
