#!/usr/bin/env bash
# Instructions per iteration (a commit and a run) of one RunNegotiation benchmark, as callgrind
# counts them: unlike times, the same on every run of the same binary, so two builds compare
# exactly. Needs valgrind.
#   bench/count_instructions.sh [BENCH_BINARY] [CASE]    e.g. ... build/default/bench/negotiation_bench busy
set -euo pipefail
bench=${1:-build/default/bench/negotiation_bench}
case=${2:-busy}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out" \
  --toggle-collect='concordix::(anonymous namespace)::BM_RunNegotiation(*' \
  "$bench" --benchmark_filter="RunNegotiation/${case}\$" --benchmark_min_time=0.01 >/dev/null 2>&1
total=$(callgrind_annotate "$out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
# How many times the benchmark called the run: the first caller line of that shape.
runs=$(callgrind_annotate --inclusive=yes --tree=caller "$out" |
  grep -E '< .*BM_RunNegotiation\(' | grep -oE '\([0-9,]+x\)' | head -1 | tr -dc 0-9)
echo "RunNegotiation/$case: $((total / runs)) instructions per iteration, over $runs iterations"
