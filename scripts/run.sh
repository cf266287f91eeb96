#!/usr/bin/env bash
# Sets up and builds QUARN, registers its view control for this user, and starts it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(bash "$here/scripts/build.sh" | tail -n 1)"
if [ -x "$build/bin/quarn-regsvr" ] && [ -f "$build/bin/libZOTH_VKT24.so" ]; then
    "$build/bin/quarn-regsvr" "$build/bin/libZOTH_VKT24.so"
fi
exec "$build/bin/quarn" "$@"
