#!/usr/bin/env bash
# What concordix-run costs as a whole process against a C++ program that
# prints "{}" through std::cout: instructions (callgrind, the same on every run,
# the dynamic loader included) and the median wall time of ROUNDS runs of each,
# in turn. Needs valgrind and g++.
#   bench/runner_startup.sh [BUILD] [ROUNDS]     e.g. bench/runner_startup.sh build/default 41
set -euo pipefail
build=${1:-build/default}
rounds=${2:-41}
runner=$build/cli/concordix-run
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '#include <iostream>\nint main() { std::cout << "{}" << std::endl; }\n' >"$scratch/hello.cpp"
g++ -O2 "$scratch/hello.cpp" -o "$scratch/hello"

# The start alone (a usage error, as --version is no option of the runner),
# and the full-size run of long trading, whose output is the text tables.
start=("$runner" --version)
busy=("$runner" --lobbies 8 --proposals 10 "$here/long-trading.txt")

instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$scratch/out" "$@" >/dev/null 2>"$scratch/err" || true
  sed -n 's/.*refs: *//p' "$scratch/err" | tr -d ,
}
hello=$(instructions "$scratch/hello")
for name in start busy; do
  declare -n command=$name
  counted=$(instructions "${command[@]}")
  echo "$name: $counted instructions, $(awk "BEGIN { printf \"%.2f\", $counted / $hello }") times the C++ hello's $hello"
done

# Wall time, the two programs in turn so that a drift of the machine's speed
# touches both; the median of each.
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
wall() {
  local started=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1 || true
  echo $((${EPOCHREALTIME/./} - started))
}
: >"$scratch/runner" && : >"$scratch/hello-times"
for _ in $(seq "$rounds"); do
  wall "${busy[@]}" >>"$scratch/runner"
  wall "$scratch/hello" >>"$scratch/hello-times"
done
r=$(median <"$scratch/runner")
h=$(median <"$scratch/hello-times")
echo "busy, whole process: median $r us against $h us, $(awk "BEGIN { printf \"%.2f\", $r / $h }") times"
