#!/usr/bin/env bash
# Fails when clang-format, with the project's .clang-format, would change any C++ file of
# src/, tests/, bench/, fuzz/ or tools/, and names each such file. Fixtures, golden dumps
# and seeds under those folders are data, not code, and are left alone, as is data/.
#   bash scripts/check-format.sh [--fix]    (--fix rewrites the files instead)
# CHECK_FORMAT_ROOT checks another tree than the one holding this script.
set -euo pipefail
here="${CHECK_FORMAT_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$here"
format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$format" > /dev/null; then
    echo "check-format: $format is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
fi
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; fi

list_files() {
    if git -C "$here" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        git -C "$here" ls-files --cached --others --exclude-standard -- src tests bench fuzz tools
    else
        for folder in src tests bench fuzz tools; do
            [ ! -d "$folder" ] || find "$folder" -type f
        done
    fi
}

mapfile -t files < <(list_files |
    grep -E '\.(c|cc|cpp|cxx|h|hh|hpp)$' |
    grep -Ev '(^|/)(fixtures|golden|seeds)/' |
    sort)

if [ "$fix" -eq 1 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -r -n 16 -P "$(nproc)" "$format" -i --style=file
    exit 0
fi
# One clang-format per file, as many at once as there are processors; each names its file
# when the formatted text differs from the file.
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
    xargs -0 -r -n 1 -P "$(nproc)" sh -c '"$0" --style=file "$1" | cmp -s - "$1" || echo "$1"' "$format" |
    sort)
if [ "${#bad[@]}" -gt 0 ]; then
    echo "check-format: clang-format would change ${#bad[@]} of ${#files[@]} files:"
    printf '  %s\n' "${bad[@]}"
    echo "check-format: run  bash scripts/check-format.sh --fix  (or clang-format -i FILE)"
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
