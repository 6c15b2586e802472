#!/usr/bin/env bash
# Installs what is missing, builds the default and the sanitizer builds, and runs every test in
# both; then compiles the libraries without Qt file by file, which proves each file's own includes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
werror=-DCONCORDIX_WERROR=ON
jobs=$(nproc)
for preset in default sanitize; do
  cmake --preset "$preset" "$werror" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  QT_QPA_PLATFORM=offscreen ctest --preset "$preset" -j "$jobs"
done
cmake --preset includes "$werror" >/dev/null
cmake --build --preset includes -j "$jobs"
