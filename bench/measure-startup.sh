#!/usr/bin/env bash
# Times the program's way to its shown main window against a bare Qt Widgets
# program showing a window of the same size, and against that bare window with
# a menu bar, a label and a text box (text_window), which shows what Qt's
# first text costs by itself; on a private Xvfb display. Each is started by
# close_when_shown, which times it from its exec to the map of its first
# window and then closes it. Its peak memory comes from /usr/bin/time around
# the whole process. Runs the three in turn, RUNS rounds (default 9), and
# prints the medians of the time to the shown window and of the peak memory,
# and of the ratios to the bare window round by round.
#   bench/measure-startup.sh [BUILD_DIR] [RUNS]
# Needs: xvfb, dbus and time (the Debian packages); BUILD_DIR built with the
# targets concordix, bare_window, text_window and close_when_shown. A session
# bus is started as on a desktop, where Qt finds one (without it, each program would
# launch its own on the display and leave it running).
set -euo pipefail
build=${1:-build/default}
runs=${2:-9}
closer=$build/bench/close_when_shown
program=$build/windows/concordix
bare=$build/bench/bare_window
text=$build/bench/text_window
for file in "$closer" "$program" "$bare" "$text" /usr/bin/time; do
  [ -x "$file" ] || { echo "missing $file" >&2; exit 2; }
done

display=
for number in $(seq 50 99); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
    display=:$number
    break
  fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 2; }
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
bus_pid=
trap 'kill $server $bus_pid 2>/dev/null' EXIT
{ read -r bus_address && read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$bus_address
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display
unset QT_QPA_PLATFORM

# Prints "seconds kilobytes" for one run of the program given: the time to
# its shown window and the peak memory of the whole process.
measure() {
  local shown kib
  kib=$(/usr/bin/time -f '%M' -o /dev/fd/3 "$closer" "$1" 3>&1 >/tmp/concordix-shown.$$ 2>/dev/null | tail -n 1)
  shown=$(awk '/^shown_ms/ { printf "%.4f", $2 / 1000 }' /tmp/concordix-shown.$$)
  rm -f /tmp/concordix-shown.$$
  echo "$shown $kib"
}

measure "$program" >/dev/null # warm-up: the files are in the page cache for both
measure "$bare" >/dev/null
measure "$text" >/dev/null
echo "round  program s  KiB  |  bare s  KiB  |  text s  KiB"
rounds=()
for run in $(seq "$runs"); do
  read -r program_s program_kib < <(measure "$program")
  read -r bare_s bare_kib < <(measure "$bare")
  read -r text_s text_kib < <(measure "$text")
  printf '%5d  %9s  %6s | %7s  %6s | %7s  %6s\n' "$run" "$program_s" "$program_kib" \
    "$bare_s" "$bare_kib" "$text_s" "$text_kib"
  rounds+=("$program_s $program_kib $bare_s $bare_kib $text_s $text_kib")
done
printf '%s\n' "${rounds[@]}" | awk '
  function median(values, count,   sorted, k, j, value) {
    for (k = 1; k <= count; ++k) {
      value = values[k]
      for (j = k - 1; j >= 1 && sorted[j] > value; --j) sorted[j + 1] = sorted[j]
      sorted[j + 1] = value
    }
    return count % 2 ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
  }
  {
    ++n; ps[n] = $1; pk[n] = $2; bs[n] = $3; bk[n] = $4; xs[n] = $5; xk[n] = $6
    ts[n] = $1 / $3; tk[n] = $2 / $4; us[n] = $5 / $3; uk[n] = $6 / $4
  }
  END {
    printf "medians: program %.3f s %d KiB, bare %.3f s %d KiB, text %.3f s %d KiB\n",
      median(ps, n), median(pk, n), median(bs, n), median(bk, n), median(xs, n), median(xk, n)
    printf "program / bare, median of the rounds: time %.2f, peak memory %.2f\n", median(ts, n), median(tk, n)
    printf "text / bare, median of the rounds: time %.2f, peak memory %.2f\n", median(us, n), median(uk, n)
  }'
