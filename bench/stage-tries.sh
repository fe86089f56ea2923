#!/usr/bin/env bash
# Tries per stage as a player model plays the game from a new record: headless autoplay runs at the
# given skills over seeds 1..SEEDS, each until it has won LEVELS stages or ended BATTLES battles; a
# stage's tries are its losses plus the win (">" marks a run that never won it). Prints a Markdown
# table of the median and the mean over the seeds, per skill, and the per-seed counts beside them (up to
# ten seeds), then a line per skill of how the curve meets its goals and how likely another set of as
# many seeds meets them all.
# Usage: bench/stage-tries.sh BUILD_DIR [LEVELS=36] [SEEDS=5] [SKILLS="0.5 0.8"] [JOBS=5] [FIRST_SEED=1]
# (FIRST_SEED moves the seeds to FIRST_SEED..FIRST_SEED+SEEDS-1: a second set of seeds to check a tuning on.)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
levels=${2:-36}
seeds=${3:-5}
skills=${4:-"0.5 0.8"}
jobs=${5:-5}
first=${6:-1}
# STAGE_TRIES_LOGS=DIR keeps the runs' logs there (to see what a stage took); otherwise they are removed.
if [[ -n ${STAGE_TRIES_LOGS:-} ]]; then
  work=$STAGE_TRIES_LOGS
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
battles=$((levels * 6))

run() {  # skill seed
  "$build/salvo" --headless --autoplay --autoplay-skill "$1" --autoplay-stages "$battles" --seed "$2" \
    --seconds 1000000 --data-dir "$work/d-$1-$2" --log "$work/$1-$2.log" > /dev/null 2>&1 || true
  grep -oE "stage [0-9]+ (won|lost)" "$work/$1-$2.log" > "$work/$1-$2.txt" || true
}
export -f run
export build battles work
for skill in $skills; do for seed in $(seq "$first" $((first + seeds - 1))); do echo "$skill $seed"; done; done |
  xargs -P "$jobs" -n 2 bash -c 'run "$0" "$1"'

python3 - "$work" "$levels" "$seeds" "$first" $skills <<'PY'
import math, random, statistics, sys
work, levels, seeds, first, skills = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5:]
WALL = 99  # a stage never won counts as this in a median
table = {}
for skill in skills:
    for seed in range(first, first + seeds):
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
def goals(runs_of):
    med = {n: median(runs_of[n]) for n in range(1, levels + 1)}
    worst = max(range(1, min(levels, 30) + 1), key=lambda n: med[n])
    steep = [n for n in range(2, levels) if med[n] > med[n - 1] + med[n + 1]]
    peaks = [n for n in range(10, levels, 10) if med[n] > med[n - 1] and med[n] > med[n + 1]]
    flat = [n for n in range(10, levels, 10) if n not in peaks]
    def band(a, b):
        values = [mean(runs_of[n]) for n in range(a, min(b, levels) + 1)]
        values = [v for v in values if v is not None]
        return statistics.mean(values) if values else float("nan")
    bands = (band(21, 30), band(31, levels)) if levels > 30 else None
    met = med[worst] <= 4 and not steep and not flat and (bands is None or bands[0] <= bands[1])
    return med, worst, steep, peaks, flat, bands, met

# How likely another set of as many seeds meets every goal: a retry replays the same battle (a lost
# one pays next to nothing), so a stage's tries are geometric at its win rate; drawn at each stage's
# win rate over these runs (wins over all tries), the goals are judged as above, 1000 times.
def odds(s, draws=1000):
    rng = random.Random(1)
    rate = {}
    for n in range(1, levels + 1):
        runs = table[(s, n)]
        rate[n] = sum(1 for _, w in runs if w) / max(1, sum(t for t, _ in runs))
    def tries(p):
        if p <= 0:
            return (0, False)
        if p >= 1:
            return (1, True)
        return (1 + int(math.log(1.0 - rng.random()) / math.log(1.0 - p)), True)
    met = sum(goals({n: [tries(rate[n]) for _ in range(seeds)] for n in range(1, levels + 1)})[-1]
              for _ in range(draws))
    return met / draws

print()
for s in skills:
    med, worst, steep, peaks, flat, bands, met = goals({n: table[(s, n)] for n in range(1, levels + 1)})
    line = (f"skill {s}: most on median {med[worst]:g} (stage {worst}); more than twice the neighbours: "
            f"{', '.join(map(str, steep)) or 'none'}; fortress peaks: {', '.join(map(str, peaks)) or 'none'}"
            f"{' (not: ' + ', '.join(map(str, flat)) + ')' if flat else ''}")
    if bands:
        line += f"; mean tries 21-30 {bands[0]:.2f}, 31-{levels} {bands[1]:.2f}"
    line += f"; every goal met: {'yes' if met else 'no'}; another {seeds} seeds would meet them all {odds(s):.0%} of the time"
    print(line)
PY
