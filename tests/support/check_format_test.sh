#!/usr/bin/env bash
# The formatter check on a small tree of its own: it fails on an unformatted C++ file of
# the checked folders and names only that file, leaves fixtures and data alone, and
# passes once the file is formatted.
#   check_format_test.sh CHECK_SCRIPT CLANG_FORMAT_FILE
set -euo pipefail
check="$1"
style="$2"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
cp "$style" "$tree/.clang-format"
mkdir -p "$tree/src/core" "$tree/tests/core/fixtures" "$tree/data/Samples" "$tree/bench"
printf 'int  main( ){return 0;}\n' > "$tree/src/core/bad.cpp"
printf 'int f()\n{\n    return 1;\n}\n' > "$tree/bench/good.cpp"
printf 'BEGIN PGM  1 MM\n' > "$tree/tests/core/fixtures/program.h"
printf 'BEGIN PGM  2 MM\n' > "$tree/data/Samples/contour.h"

fail() { echo "FAIL: $*"; exit 1; }
status=0
out="$(CHECK_FORMAT_ROOT="$tree" bash "$check")" || status=$?
[ "$status" -eq 1 ] || fail "an unformatted file gives status $status, not 1: $out"
grep -q "src/core/bad.cpp" <<< "$out" || fail "the unformatted file is not named: $out"
! grep -q "good.cpp\|program.h\|contour.h" <<< "$out" || fail "other files are named: $out"

CHECK_FORMAT_ROOT="$tree" bash "$check" --fix > /dev/null
grep -q "BEGIN PGM  1 MM" "$tree/tests/core/fixtures/program.h" || fail "--fix changed a fixture"
out="$(CHECK_FORMAT_ROOT="$tree" bash "$check")" || fail "still failing after --fix: $out"
echo "$out"
