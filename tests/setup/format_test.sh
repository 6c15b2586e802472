#!/usr/bin/env bash
# Every C++ file of the project follows its .clang-format; names the files that do not.
set -euo pipefail
cd "$1"
mapfile -d '' files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
  sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no C++ file found under $1" >&2; exit 1; }
# One clang-format for all: it names each file that differs in its warnings.
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  printf 'Not in the project format (clang-format -i FILE mends it):\n' >&2
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's|^\./|  |' >&2
  exit 1
fi
echo "${#files[@]} C++ files follow .clang-format"
