#!/usr/bin/env bash
# CPU cost of the real desktop program sitting idle with no recorder plugged in.
#
#   tools/bench/idle-cpu.sh BUILD_DIR [--queued N] [--seconds S] [--warmup S] [--xvfb :N]
#
# Starts BUILD_DIR/src/app/voxbridge in a fresh home (offscreen, or on a fresh Xvfb server with
# no window manager given --xvfb), lets it settle, then reads the process's CPU time from /proc
# over the measured span and prints it as CPU seconds per hour against the target of 1 s per
# hour. --queued N first puts N dictations in the transport queue, addressed to a folder that
# is not there, so they wait there all along as they do while their destination is offline.
#
# The verdict uses the kernel's run time of the process's threads (/proc/PID/task/*/schedstat,
# nanoseconds); utime+stime from /proc/PID/stat is printed beside it, in whole clock ticks.
# Beside it, as the machine's floor, runs a bare process that does nothing but wake on the
# program's idle timers (500, 750 and 5000 ms): on a loaded or virtual machine every wake-up
# has a cost of its own that no program can save.
# Exits 1 when over the target, 2 when the program could not be measured.
set -euo pipefail

usage() {
  echo "usage: $0 BUILD_DIR [--queued N] [--seconds S] [--warmup S] [--xvfb :N]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
build=$1
shift
queued=0
seconds=60
warmup=20
xvfb=
while [ $# -gt 0 ]; do
  case $1 in
    --queued) queued=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --warmup) warmup=${2:?}; shift 2 ;;
    --xvfb) xvfb=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
program=$build/src/app/voxbridge
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed (tools/install-deps)" >&2; exit 2; }

readonly target_per_hour=1.0
home=$(mktemp -d /tmp/vb-idle-cpu.XXXXXX)
pid=
xpid=
fpid=
cleanup() {
  set +e
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$fpid" ] && kill "$fpid" 2>/dev/null && wait "$fpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$home"
  return 0
}
trap cleanup EXIT

mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
export HOME=$home XDG_RUNTIME_DIR=$home/runtime
unset WAYLAND_DISPLAY
if [ -n "$xvfb" ]; then
  command -v Xvfb >/dev/null || { echo "Xvfb is needed for --xvfb" >&2; exit 2; }
  Xvfb "$xvfb" -screen 0 1280x1024x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${xvfb#:}" ] && break; sleep 0.1; done
  kill -0 "$xpid" 2>/dev/null || { echo "Xvfb $xvfb did not start (in use?)" >&2; cat "$home/xvfb.log" >&2; exit 2; }
  export DISPLAY=$xvfb
  unset QT_QPA_PLATFORM
  where="under Xvfb $xvfb"
else
  # The program looks for a display before it starts its windows; offscreen needs none.
  export DISPLAY=offscreen QT_QPA_PLATFORM=offscreen
  where="offscreen"
fi

start() {
  "$program" >"$home/program.log" 2>&1 &
  pid=$!
}

# The first start lays out the installation; it is stopped once the settings database is in.
install=$home/.local/share/voxbridge/c/Norvane/Voxbridge
database=$install/Norvane_Voxbridge.mdb
start
for _ in $(seq 300); do
  if [ -f "$database" ] && sqlite3 "$database" "SELECT count(*) FROM GeneralSettings" >/dev/null 2>&1; then break; fi
  kill -0 "$pid" 2>/dev/null || { echo "the program ended during its installation" >&2; cat "$home/program.log" >&2; exit 2; }
  sleep 0.1
done
sleep 1
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null || true
pid=
[ -f "$database" ] || { echo "no settings database at $database" >&2; exit 2; }
# A recorder letter with no drive behind it: no first-run prompt, and nothing to import.
sqlite3 "$database" "UPDATE GeneralSettings SET RecorderPath = 'f'"

if [ "$queued" -gt 0 ]; then
  queue=$install/PendingTransport
  mkdir -p "$queue"
  head -c 4096 /dev/zero >"$home/dictation.wav"
  for i in $(seq 1 "$queued"); do
    cp "$home/dictation.wav" "$queue/C;\`Offline\`InQueue=BNCH$(printf %04d "$i") 12 15 2026 9 0 1.wav"
  done
fi

start
# The floor: wakes when the program's timers would, and does nothing else.
python3 -c '
import time
periods = (0.5, 0.75, 5.0)
due = [time.monotonic() + p for p in periods]
while True:
    wait = min(due) - time.monotonic()
    if wait > 0:
        time.sleep(wait)
    now = time.monotonic()
    due = [now + p if d <= now + 0.001 else d for d, p in zip(due, periods)]
' &
fpid=$!
sleep "$warmup"
kill -0 "$pid" 2>/dev/null || { echo "the program ended during the warm-up" >&2; cat "$home/program.log" >&2; exit 2; }

ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'; }
runtime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f\n", n}'; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }

t0=$(ticks)
r0=$(runtime "$pid")
f0=$(runtime "$fpid")
c0=$(wakeups)
w0=$(date +%s.%N)
sleep "$seconds"
kill -0 "$pid" 2>/dev/null || { echo "the program ended while measured" >&2; cat "$home/program.log" >&2; exit 2; }
t1=$(ticks)
r1=$(runtime "$pid")
f1=$(runtime "$fpid")
c1=$(wakeups)
w1=$(date +%s.%N)
hz=$(getconf CLK_TCK)

read -r span stat_per_hour run_per_hour floor_per_hour wakes_per_second < <(awk -v t="$((t1 - t0))" -v hz="$hz" \
  -v r="$((r1 - r0))" -v f="$((f1 - f0))" -v c="$((c1 - c0))" -v a="$w0" -v b="$w1" \
  'BEGIN {s = b - a; printf "%.1f %.2f %.2f %.2f %.1f\n", s, t / hz * 3600 / s, r / 1e9 * 3600 / s, f / 1e9 * 3600 / s, c / s}')
verdict=$run_per_hour
[ "$r1" = 0 ] && verdict=$stat_per_hour

echo "idle program $where, $queued queued, ${span} s measured after ${warmup} s:"
echo "  ${verdict} s of CPU per hour (thread run time); utime+stime ${stat_per_hour} s per hour ($((t1 - t0)) ticks)"
echo "  ${wakes_per_second} wake-ups a second; a bare process waking on the same timers: ${floor_per_hour} s per hour here now"
echo "  target: at most ${target_per_hour} s per hour"
if awk -v v="$verdict" -v t="$target_per_hour" 'BEGIN {exit !(v > t)}'; then
  echo "  OVER the target"
  exit 1
fi
echo "  within the target"
