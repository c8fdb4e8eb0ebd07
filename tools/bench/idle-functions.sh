#!/usr/bin/env bash
# Writes the list of the program's own functions that run while it sits idle, one symbol a
# line, in the order callgrind first meets them, to src/app/idle-functions.txt (or OUT). The
# link lays these functions out side by side (src/app/CMakeLists.txt), so that a wake-up from
# idle runs code on a dozen pages of memory, not fifty.
#
#   tools/bench/idle-functions.sh BUILD_DIR [OUT]
#
# Runs BUILD_DIR/src/app/voxbridge under callgrind on a fresh Xvfb server, in a fresh home whose
# recorder letter is set and nothing plugged in, and records 30 s of its idle after a 45 s
# start-up twice: without a window manager, then with openbox. Maps the addresses it ran to
# symbols with nm; those of the iconified window come first. Needs valgrind, Xvfb,
# openbox, sqlite3 and python3. A list that has grown stale costs only speed: a symbol that is
# gone is passed over, and a function that is new on the idle path lies where the link puts it.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [OUT]" >&2; exit 2; }
build=$(cd "$1" && pwd)
out=${2:-$(cd "$(dirname "$0")/../.." && pwd)/src/app/idle-functions.txt}
program=$build/src/app/voxbridge
for tool in valgrind callgrind_control Xvfb openbox sqlite3 python3 nm; do
  command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 2; }
done

work=$(mktemp -d /tmp/vb-idle-functions.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
sleep 1
export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"

# A first start makes the installation; the recorder letter then points at a drive not there.
db=$HOME/.local/share/voxbridge/c/Norvane/Voxbridge/Norvane_Voxbridge.mdb
"$program" >/dev/null 2>&1 & first=$!
for _ in $(seq 300); do
  [ -f "$db" ] && sqlite3 "$db" "SELECT count(*) FROM GeneralSettings" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1; kill $first; wait $first 2>/dev/null || true
sqlite3 "$db" "UPDATE GeneralSettings SET RecorderPath = 'f'"

# 30 s of idle after a 45 s start-up, into $work/callgrind.NAME*.
record() {
  valgrind --tool=callgrind --instr-atstart=no --dump-instr=yes \
    --callgrind-out-file="$work/callgrind.$1" "$program" >"$work/valgrind.$1.log" 2>&1 & local vg=$!
  pids+=($vg)
  sleep 45
  callgrind_control -i on $vg >/dev/null 2>&1
  sleep 30
  callgrind_control -d $vg >/dev/null 2>&1
  sleep 2
  kill $vg; wait $vg 2>/dev/null || true
}
# Without a window manager the window stays on screen and its running light blinks; under one
# it starts iconified.
record bare
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1
record wm

python3 - "$program" "$work"/callgrind.wm* "$work"/callgrind.bare* >"$work/functions.txt" <<'EOF'
import bisect, re, subprocess, sys
program, files = sys.argv[1], sys.argv[2:]
symbols = []
for line in subprocess.run(["nm", "-n", "--defined-only", program], capture_output=True, text=True).stdout.splitlines():
    fields = line.split()
    if len(fields) == 3 and fields[1] in "tTwW":
        symbols.append((int(fields[0], 16), fields[2]))
starts = [a for a, _ in symbols]
objects, current, address, seen = {}, None, 0, []
for path in files:
    for line in open(path):
        line = line.rstrip("\n")
        m = re.match(r"^(c?ob)=\((\d+)\)(?: (.*))?$", line)
        if m:
            if m.group(3):
                objects[m.group(2)] = m.group(3)
            if m.group(1) == "ob":
                current = m.group(2)
            continue
        if not line or line[0] not in "0123456789+-*":
            continue
        token = line.split()[0]
        if token.startswith("0x"):
            address = int(token, 16)
        elif token[0] in "+-":
            address += int(token)
        elif token != "*":
            continue
        if objects.get(current) != program:
            continue
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and symbols[i][1] not in seen:
            seen.append(symbols[i][1])
if not seen:
    sys.exit("callgrind recorded none of the program's own functions")
print("\n".join(seen))
EOF
# Only a whole list replaces the one there.
mv "$work/functions.txt" "$out"
echo "$(wc -l <"$out") functions written to $out"
