#!/usr/bin/env bash
# Configures and builds QUARN into build/ (or build-asan/ with --asan).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
extra=()
if [ "${1:-}" = "--asan" ]; then
    build="$here/build-asan"
    extra=(-DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE=ON)
fi
bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja "${extra[@]}" > /dev/null
cmake --build "$build" --parallel "$(nproc)"
echo "$build"
