#!/usr/bin/env bash
# Tries per stage as a player model plays the game from a new record: headless autoplay runs at the
# given skills over seeds 1..SEEDS, each until it has won LEVELS stages or ended BATTLES battles; a
# stage's tries are its losses plus the win (">" marks a run that never won it). Prints a Markdown
# table of the median over the seeds, per skill, and the per-seed counts below it.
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
def cell(runs):
    values = sorted(t if w else 99 for t, w in runs)
    m = statistics.median_low(values) if len(values) % 2 == 0 else statistics.median(values)
    return "–" if m >= 99 else str(m)
print("| stage | " + " | ".join(f"skill {s}: median tries" for s in skills) + " | " +
      " | ".join(f"skill {s}: per seed" for s in skills) + " |")
print("|---|" + "---|" * (2 * len(skills)))
for n in range(1, levels + 1):
    medians = [cell(table[(s, n)]) for s in skills]
    seeds_ = [" ".join(str(t) if w else ">" + str(t) for t, w in table[(s, n)]) for s in skills]
    print(f"| {n} | " + " | ".join(medians) + " | " + " | ".join(seeds_) + " |")
PY
