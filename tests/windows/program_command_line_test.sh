#!/usr/bin/env bash
# The program's command line before any window: --help and --version print and
# end without a display; an unknown option is named as it was given.
#   program_command_line_test.sh PROGRAM
set -uo pipefail
program=$1
failed=0
expect() { # what, status wanted, status, text, part of the text wanted
  if [ "$3" != "$2" ] || [[ "$4" != *"$5"* ]]; then
    echo "$1: exit $3 (wanted $2), printed: $4"
    failed=1
  fi
}
for word in --version -v; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$word" 2>&1)
  expect "$word without a display" 0 $? "$out" "Concordix "
done
for word in --help -h; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$word" 2>&1)
  expect "$word without a display" 0 $? "$out" "--reset-settings"
done
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --bogus --help 2>&1)
expect "--bogus --help" 2 $? "$out" "concordix: unknown option --bogus"
out=$(QT_QPA_PLATFORM=offscreen "$program" -x.csv 2>&1)
expect "-x.csv" 2 $? "$out" "concordix: unknown option -x.csv"
exit $failed
