#!/usr/bin/env bash
# Sets up, builds and runs every test. Without a display the tests run under Xvfb.
# Pass --asan for the Debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(bash "$here/scripts/build.sh" "$@" | tail -n 1)"
cd "$build"
run=(ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1200x24" "${run[@]}"
else
    "${run[@]}"
fi
