#!/usr/bin/env bash
# Tries per stage as a player model plays the game from a new record: headless autoplay runs at the
# given skills over seeds 1..SEEDS, each until it has won LEVELS stages or ended BATTLES battles; a
# stage's tries are its losses plus the win (">" marks a run that never won it). Prints a Markdown
# table of the median and the mean over the seeds, per skill, and the per-seed counts beside them (up to
# ten seeds), then a line per skill of how the curve meets its goals.
# Usage: bench/stage-tries.sh BUILD_DIR [LEVELS=36] [SEEDS=5] [SKILLS="0.5 0.8"] [JOBS=5]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
levels=${2:-36}
seeds=${3:-5}
skills=${4:-"0.5 0.8"}
jobs=${5:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
battles=$((levels * 6))

run() {  # skill seed
  "$build/salvo" --headless --autoplay --autoplay-skill "$1" --autoplay-stages "$battles" --seed "$2" \
    --seconds 1000000 --data-dir "$work/d-$1-$2" --log "$work/$1-$2.log" > /dev/null 2>&1 || true
  grep -oE "stage [0-9]+ (won|lost)" "$work/$1-$2.log" > "$work/$1-$2.txt" || true
}
export -f run
export build battles work
for skill in $skills; do for seed in $(seq "$seeds"); do echo "$skill $seed"; done; done |
  xargs -P "$jobs" -n 2 bash -c 'run "$0" "$1"'

python3 - "$work" "$levels" "$seeds" $skills <<'PY'
import statistics, sys
work, levels, seeds, skills = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
WALL = 99  # a stage never won counts as this in a median
table = {}
for skill in skills:
    for seed in range(1, seeds + 1):
        tries, won = {}, set()
        for line in open(f"{work}/{skill}-{seed}.txt"):
            _, n, result = line.split()
            n = int(n)
            if n in won:
                continue
            tries[n] = tries.get(n, 0) + 1
            if result == "won":
                won.add(n)
        for n in range(1, levels + 1):
            # A stage never won counts what it took, marked; one never reached counts as a wall.
            t = tries.get(n, 0)
            table.setdefault((skill, n), []).append((t, n in won))
def median(runs):
    values = sorted(t if w else WALL for t, w in runs)
    return statistics.median_low(values) if len(values) % 2 == 0 else statistics.median(values)
def mean(runs):
    # Over the runs that won the stage; None when none did.
    won = [t for t, w in runs if w]
    return statistics.mean(won) if won else None
def show_median(runs):
    m = median(runs)
    return "–" if m >= WALL else f"{m:g}"
def show_mean(runs):
    m = mean(runs)
    walls = sum(1 for _, w in runs if not w)
    return ("–" if m is None else f"{m:.1f}") + (f" ({walls} never)" if walls else "")
per_seed = seeds <= 10
head = [f"skill {s}: median tries" for s in skills] + [f"skill {s}: mean" for s in skills]
if per_seed:
    head += [f"skill {s}: per seed" for s in skills]
print("| stage | " + " | ".join(head) + " |")
print("|---|" + "---|" * len(head))
for n in range(1, levels + 1):
    cells = [show_median(table[(s, n)]) for s in skills] + [show_mean(table[(s, n)]) for s in skills]
    if per_seed:
        cells += [" ".join(str(t) if w else ">" + str(t) for t, w in table[(s, n)]) for s in skills]
    print(f"| {n} | " + " | ".join(cells) + " |")

# The goals, per skill: the most tries on median; stages more than twice the mean of their two
# neighbours' medians; whether each fortress stage (every tenth) is above both neighbours; and the
# mean tries of the stages past 30 against those of 21-30.
print()
for s in skills:
    med = {n: median(table[(s, n)]) for n in range(1, levels + 1)}
    worst = max(range(1, min(levels, 30) + 1), key=lambda n: med[n])
    steep = [n for n in range(2, levels) if med[n] > med[n - 1] + med[n + 1]]
    peaks = [n for n in range(10, levels, 10) if med[n] > med[n - 1] and med[n] > med[n + 1]]
    flat = [n for n in range(10, levels, 10) if n not in peaks]
    def band(a, b):
        values = [mean(table[(s, n)]) for n in range(a, min(b, levels) + 1)]
        values = [v for v in values if v is not None]
        return statistics.mean(values) if values else float("nan")
    line = (f"skill {s}: most on median {med[worst]:g} (stage {worst}); more than twice the neighbours: "
            f"{', '.join(map(str, steep)) or 'none'}; fortress peaks: {', '.join(map(str, peaks)) or 'none'}"
            f"{' (not: ' + ', '.join(map(str, flat)) + ')' if flat else ''}")
    if levels > 30:
        line += f"; mean tries 21-30 {band(21, 30):.2f}, 31-{levels} {band(31, levels):.2f}"
    print(line)
PY
