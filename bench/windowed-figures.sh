#!/usr/bin/env bash
# A timed windowed run of the real binary (SDL's offscreen driver unless SDL_VIDEODRIVER is set, the
# real clock), measured from outside by bench/frame-shim.c: every buffer swap's interval and the main
# thread's heap allocations since the swap before. Prints, from the first menu frame on: fps, the
# worst frame interval, frames over 25 and 33 ms (and where each over 33 ms fell: its frame, the
# screen state and the main thread's CPU time in it), main-thread allocations per frame (mean / p99 / most; all of them, most of which a
# software GL driver makes; those through operator new, the driver's shader compiler among them; and
# the game's own, whose nearest caller outside the C and C++ runtime is the program) over all those
# frames and over battle frames only (the screen state INGAME), and the process's CPU time per frame
# (all threads).
#   bench/windowed-figures.sh BUILD_DIR SECONDS [salvo flags...]
#   CORES=0,1 bench/windowed-figures.sh ...     held to those cores (taskset)
#   KEEP=DIR bench/windowed-figures.sh ...      keeps the frame log, the game's log and the traces in DIR
#   TRACE=1 bench/windowed-figures.sh ...       also the stacks of the game's own allocations in battle
#                                               frames after the first (slower: every one is unwound)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
seconds=${2:?seconds}
shift 2
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$work"/*.txt "$work"/game.log "$KEEP"/; fi; rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/frame-shim.so" bench/frame-shim.c -ldl
pin=()
if [ -n "${CORES:-}" ]; then pin=(taskset -c "$CORES"); fi
trace=()
if [ -n "${TRACE:-}" ]; then trace=(SALVO_FRAME_SHIM_TRACE="$work/traces.txt"); fi
env "${trace[@]}" SALVO_FRAME_SHIM_OUT="$work/frames.txt" LD_PRELOAD="$work/frame-shim.so" /usr/bin/time -f "%U %S" -o "$work/cpu" \
  "${pin[@]}" "$build/salvo" --window 540x960 --seconds "$seconds" --data-dir "${DATA_DIR:-$work/data}" \
  --log "$work/game.log" "$@" > /dev/null 2>&1
python3 - "$work/frames.txt" "$work/game.log" "$work/cpu" "$work/traces.txt" "$build/salvo" << 'PY'
import collections, os, re, subprocess, sys
frames = [tuple(float(v) for v in line.split()) for line in open(sys.argv[1])]
log = open(sys.argv[2]).read().splitlines()
user, system = (float(v) for v in open(sys.argv[3]).read().split()[-2:])
states = [(int(m.group(1)), m.group(2)) for m in (re.match(r"\[(\d+)\] info: screen state (\w+)", l) for l in log) if m]
menu = next((f for f, s in states if s == "MENU"), 1)
battle = set()
for (f, s), nxt in zip(states, states[1:] + [(len(frames) + 1, "")]):
    if s == "INGAME": battle.update(range(f, nxt[0]))
after = frames[menu:]
def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, len(values) * p // 100)] if values else 0
intervals = [f[0] for f in after]
fight = [frames[i - 1] for i in sorted(battle) if 0 < i <= len(frames)]
worst = max(range(len(intervals)), key=lambda i: intervals[i]) if intervals else 0
print(f"frames {len(frames)}, fps {len(frames) / sum(f[0] for f in frames) * 1000:.1f} (after the menu {len(after) / sum(intervals) * 1000:.1f})")
print(f"after the menu: worst {max(intervals):.1f} ms (frame {worst + menu + 1}), p99 {pct(intervals, 99):.1f} ms, over 25 ms {sum(i > 25 for i in intervals)}, over 33 ms {sum(i > 33 for i in intervals)}")
def allocations(what, rows):
    for column, kind in ((1, "all"), (2, "operator new"), (3, "the game's own")):
        v = [r[column] for r in rows]
        print(f"main-thread allocations a frame, {what}, {kind}: mean {sum(v) / len(v):.2f}, p99 {pct(v, 99):.0f}, most {max(v):.0f}, frames with none {100 * v.count(0) / len(v):.1f} %")
allocations("after the menu", after)
if fight: allocations(f"in battle ({len(fight)} frames)", fight)
def state(frame):
    return next((s for f, s in reversed(states) if f <= frame), "")
slow = [(i + menu + 1, v) for i, v in enumerate(intervals) if v > 33]
print("over 33 ms: " + ", ".join(f"{v:.0f} ms at {f} ({state(f)}, main thread CPU {frames[f - 1][4]:.0f} ms)" for f, v in slow))
print(f"CPU, all threads: {(user + system) * 1000 / len(frames):.1f} ms a frame ({user + system:.1f} s in all)")
for line in log:
    if "autoplay: summary" in line or "fill:" in line: print(line.split("info: ", 1)[-1])
if os.path.exists(sys.argv[4]):
    starts = {f for f, s in states if s == "INGAME"}
    stacks = collections.Counter()
    for line in open(sys.argv[4]):
        f, *at = line.split()
        if int(f) in battle and int(f) not in starts: stacks[tuple(at[:8])] += 1
    addresses = sorted({a for s in stacks for a in s})
    names = {}
    if addresses:
        out = subprocess.run(["addr2line", "-f", "-C", "-s", "-e", sys.argv[5]] + ["0x" + a for a in addresses],
                             capture_output=True, text=True).stdout.splitlines()
        for a, (fn, where) in zip(addresses, zip(out[0::2], out[1::2])): names[a] = f"{fn[:90]} ({where})"
    print(f"the game's own allocations in battle frames after the first: {sum(stacks.values())}")
    for stack, n in stacks.most_common(25):
        print(f"{n}:\n    " + "\n    ".join(names.get(a, a) for a in stack))
PY
