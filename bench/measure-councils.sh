#!/usr/bin/env bash
# Whole-process figures of concordix-run on councils, each with /usr/bin/time -v
# (wall time and peak memory), RUNS times each (default 5):
#   bench/measure-councils.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-5}
runner=$build/cli/concordix-run
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/make-council.py" 200 0 5000 1 > "$work/two-hundred.csv"
"$here/make-council.py" 10000 0 1000 2 > "$work/ten-thousand.csv"
"$here/make-council.py" 101 50 1000 3 > "$work/hundred-and-one.csv"

measure() {
  local label=$1
  shift
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "$label: %e s wall, %U s user, %M KiB peak" "$@" > /dev/null
  done
}

measure "EU council, exact power" \
  "$runner" --power --json --decision double:55/100:65/100:block:4 "$here/../examples/eu-council-2026.csv"
measure "200 members, exact Banzhaf and Shapley-Shubik" \
  "$runner" --power --json --power-limit 600 "$work/two-hundred.csv"
measure "10,000 members, 1,000,000 samples, one thread" \
  "$runner" --power --json --power-samples 1000000 --threads 1 "$work/ten-thousand.csv"
measure "10,000 members, 1,000,000 samples, two threads" \
  "$runner" --power --json --power-samples 1000000 --threads 2 "$work/ten-thousand.csv"
measure "101 x 50: sincere, efficient, first-order trading and power" \
  "$runner" --rules --json --orders 0 "$work/hundred-and-one.csv"
measure "101 x 50: and 1,000 random orders, one thread" \
  "$runner" --rules --json --orders 1000 --threads 1 "$work/hundred-and-one.csv"
