#!/usr/bin/env bash
# CPU cost of the real desktop program sitting idle with no recorder plugged in, against the
# floor of a bare Qt program.
#
#   tools/bench/idle-cpu.sh BUILD_DIR [--queued N] [--seconds S] [--rounds R] [--warmup S]
#                           [--xvfb :N [--wm]]
#
# Starts BUILD_DIR/src/app/voxbridge in a fresh home (offscreen, or on a fresh Xvfb server given
# --xvfb, with no window manager unless --wm starts openbox on it) and beside it, on the same
# display, BUILD_DIR/tools/bench/bench_qt_idle_floor: a bare Qt program with one minimised
# window whose timers wake it at the program's idle intervals (500, 750 and 5000 ms) and do
# nothing. After the warm-up each round measures the program for S seconds while the floor is
# stopped, then the floor for S seconds while the program is stopped, so that neither warms the
# caches for the other. The rounds are short and many, so that the load from elsewhere on the
# machine, which changes over minutes, falls on both alike; the verdict is the ratio of the
# program's CPU time over all its turns to the floor's over all of its, against the target of
# 1.5, and the spread of the ratio in blocks of ten rounds shows how steady it was.
# --queued N first puts N dictations in the transport queue, addressed to a folder that is not
# there, so they wait there all along as they do while their destination is offline.
#
# CPU time is the kernel's run time of each process's threads (/proc/PID/task/*/schedstat,
# nanoseconds). Exits 1 when over the target, 2 when the program could not be measured.
set -euo pipefail

usage() {
  echo "usage: $0 BUILD_DIR [--queued N] [--seconds S] [--rounds R] [--warmup S] [--xvfb :N [--wm]]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
build=$1
shift
queued=0
seconds=3
rounds=40
# Past the first 30 s, when the threads Qt starts for the program at start-up have ended.
warmup=40
xvfb=
wm=
while [ $# -gt 0 ]; do
  case $1 in
    --queued) queued=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --rounds) rounds=${2:?}; shift 2 ;;
    --warmup) warmup=${2:?}; shift 2 ;;
    --xvfb) xvfb=${2:?}; shift 2 ;;
    --wm) wm=1; shift ;;
    *) usage ;;
  esac
done
program=$build/src/app/voxbridge
floor=$build/tools/bench/bench_qt_idle_floor
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
[ -x "$floor" ] || { echo "no Qt floor at $floor (build target bench_qt_idle_floor)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed (tools/install-deps)" >&2; exit 2; }
[ -z "$wm" ] || [ -n "$xvfb" ] || { echo "--wm needs --xvfb" >&2; exit 2; }

readonly target_ratio=1.5
home=$(mktemp -d /tmp/vb-idle-cpu.XXXXXX)
pid=
xpid=
fpid=
wpid=
cleanup() {
  set +e
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$fpid" ] && kill "$fpid" 2>/dev/null && wait "$fpid" 2>/dev/null
  [ -n "$wpid" ] && kill "$wpid" 2>/dev/null && wait "$wpid" 2>/dev/null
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
  where="under Xvfb $xvfb, no window manager"
  if [ -n "$wm" ]; then
    command -v openbox >/dev/null || { echo "openbox is needed for --wm" >&2; exit 2; }
    openbox >"$home/wm.log" 2>&1 &
    wpid=$!
    sleep 1
    where="under Xvfb $xvfb with a window manager (openbox)"
  fi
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
"$floor" >"$home/floor.log" 2>&1 &
fpid=$!
sleep "$warmup"
kill -0 "$pid" 2>/dev/null || { echo "the program ended during the warm-up" >&2; cat "$home/program.log" >&2; exit 2; }
kill -0 "$fpid" 2>/dev/null || { echo "the Qt floor ended during the warm-up" >&2; cat "$home/floor.log" >&2; exit 2; }

runtime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f\n", n}'; }
# The main thread's, where the timers run: a thread that ends would take its count out of a sum.
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' /proc/"$1"/task/"$1"/status; }

# The two take turns: one runs while the other is stopped. Run at the same moments, the one that
# woke second would find the Qt libraries they share already in the processor's caches, and a
# wake-up of a sleeping program costs mostly its cache misses; taking turns, each pays its own.
# A resumed process first settles (the timers it missed fire once) before it is measured.
settle=2
measure_alone() {  # PID OTHER -> "CPU-ns wake-ups seconds"
  kill -STOP "$2"
  kill -CONT "$1"
  sleep "$settle"
  local r0 c0 w0 r1 c1 w1
  r0=$(runtime "$1"); c0=$(wakeups "$1"); w0=$(date +%s.%N)
  sleep "$seconds"
  r1=$(runtime "$1"); c1=$(wakeups "$1"); w1=$(date +%s.%N)
  kill -CONT "$2"
  echo "$((r1 - r0)) $((c1 - c0)) $(awk -v a="$w0" -v b="$w1" 'BEGIN {print b - a}')"
}

echo "idle program $where, $queued queued: $rounds rounds of ${seconds} s each for the program and for the Qt floor, taking turns, after ${warmup} s"
total_p=0 total_f=0 total_c=0 total_d=0 total_ps=0 total_fs=0
block_p=0 block_f=0
blocks=()
for round in $(seq 1 "$rounds"); do
  read -r p c ps < <(measure_alone "$pid" "$fpid")
  read -r f d fs < <(measure_alone "$fpid" "$pid")
  kill -0 "$pid" 2>/dev/null || { echo "the program ended while measured" >&2; cat "$home/program.log" >&2; exit 2; }
  total_p=$((total_p + p)) total_f=$((total_f + f)) total_c=$((total_c + c)) total_d=$((total_d + d))
  total_ps=$(awk -v a="$total_ps" -v b="$ps" 'BEGIN {print a + b}')
  total_fs=$(awk -v a="$total_fs" -v b="$fs" 'BEGIN {print a + b}')
  block_p=$((block_p + p)) block_f=$((block_f + f))
  if [ $((round % 10)) -eq 0 ] || [ "$round" -eq "$rounds" ]; then
    blocks+=("$(awk -v p="$block_p" -v f="$block_f" 'BEGIN {printf "%.2f", (f > 0 ? p / f : 0)}')")
    block_p=0 block_f=0
  fi
done
read -r prog_h floor_h ratio pw fw < <(awk -v p="$total_p" -v f="$total_f" -v c="$total_c" -v d="$total_d" \
  -v ps="$total_ps" -v fs="$total_fs" \
  'BEGIN {ph = p / 1e9 * 3600 / ps; fh = f / 1e9 * 3600 / fs;
          printf "%.2f %.2f %.2f %.1f %.1f\n", ph, fh, (fh > 0 ? ph / fh : 0), c / ps, d / fs}')
echo "  program: ${prog_h} s of CPU per hour, $pw wake-ups a second"
echo "  Qt floor: ${floor_h} s of CPU per hour, $fw wake-ups a second"
echo "  ratio: ${ratio} times the Qt floor (in blocks of ten rounds: ${blocks[*]}); target: at most ${target_ratio}"
if awk -v v="$ratio" -v t="$target_ratio" 'BEGIN {exit !(v > t)}'; then
  echo "  OVER the target"
  exit 1
fi
echo "  within the target"
