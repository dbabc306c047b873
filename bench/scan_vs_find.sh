#!/usr/bin/env bash
# Times vantory-scan against find -L and du -sL on the same tree of about 9,000 entries.
#   bench/scan_vs_find.sh build/bin/vantory-scan
# Goals: vantory-scan takes at most 1.2 times as long as find, and no longer than du, which also
# reads every entry's metadata following links (medians of the runs).
set -euo pipefail

SCAN=${1:?usage: $0 PATH/TO/vantory-scan}
[ -x "$SCAN" ] || { echo "not an executable: $SCAN" >&2; exit 2; }
GOAL=1.2
DU_GOAL=1.0

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantory-scan-vs-find.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
ROOT="$WORK/tree"

# 10 x 10 x 10 folders (1,110 in all), 8 files of a few bytes in each of the 1,000 deepest ones,
# 8,000 files in all: 9,110 entries, below the scanner's soft limit of 10,000.
mkdir -p "$ROOT"
for a in 0 1 2 3 4 5 6 7 8 9; do
  for b in 0 1 2 3 4 5 6 7 8 9; do
    for c in 0 1 2 3 4 5 6 7 8 9; do
      dir="$ROOT/Dir$a/sub$b/leaf$c"
      mkdir -p "$dir"
      for f in 0 1 2 3 4 5 6 7; do
        printf '%s' "$a$b$c$f" >"$dir/file_$f.txt"
      done
    done
  done
done
entries=$(find "$ROOT" -mindepth 1 | wc -l)
echo "tree: $entries entries under $ROOT"

# Warm the cache and check that both see the same number of entries.
scan_rows=$(($("$SCAN" "$ROOT" | wc -l) - 1))
find_rows=$(find -L "$ROOT" -mindepth 1 -maxdepth 6 -printf '%s %T@\n' | wc -l)
echo "rows: vantory-scan $scan_rows, find $find_rows"

SCAN_CMD="$(printf '%q' "$SCAN") $(printf '%q' "$ROOT") >/dev/null"
FIND_CMD="find -L $(printf '%q' "$ROOT") -maxdepth 6 -printf '%s %T@\\n' >/dev/null"
DU_CMD="du -sL $(printf '%q' "$ROOT") >/dev/null"

median_ms_loop() { # command, runs: median wall time in ms, measured with date +%s%N
  local cmd=$1 runs=$2 times=() start end i
  for ((i = 0; i < 3; i++)); do bash -c "$cmd"; done
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    bash -c "$cmd"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "%.3f", a[int((NR + 1) / 2)] / 1000 }'
}

if command -v hyperfine >/dev/null; then
  # -N: no shell between hyperfine and the program, so only the program's own time counts.
  hyperfine -N --warmup 3 --min-runs 30 --output=null --export-json "$WORK/times.json" \
    --command-name vantory-scan "$(printf '%q %q' "$SCAN" "$ROOT")" \
    --command-name find "$(printf '%q' find) -L $(printf '%q' "$ROOT") -maxdepth 6 -printf '%s %T@\\n'" \
    --command-name du "du -sL $(printf '%q' "$ROOT")" >&2
  medians=$(grep -o '"median": *[0-9.eE+-]*' "$WORK/times.json" | sed 's/.*: *//')
  scan_ms=$(echo "$medians" | sed -n 1p | awk '{ printf "%.3f", $1 * 1000 }')
  find_ms=$(echo "$medians" | sed -n 2p | awk '{ printf "%.3f", $1 * 1000 }')
  du_ms=$(echo "$medians" | sed -n 3p | awk '{ printf "%.3f", $1 * 1000 }')
else
  scan_ms=$(median_ms_loop "$SCAN_CMD" 31)
  find_ms=$(median_ms_loop "$FIND_CMD" 31)
  du_ms=$(median_ms_loop "$DU_CMD" 31)
fi

ratio=$(awk -v s="$scan_ms" -v f="$find_ms" 'BEGIN { printf "%.2f", s / f }')
verdict=$(awk -v r="$ratio" -v g="$GOAL" 'BEGIN { print (r <= g) ? "meets" : "MISSES" }')
printf '%-14s %10s ms (median)\n' vantory-scan "$scan_ms" find "$find_ms" du "$du_ms"
echo "ratio vantory-scan / find: $ratio ($verdict the goal of <= $GOAL)"
du_ratio=$(awk -v s="$scan_ms" -v d="$du_ms" 'BEGIN { printf "%.2f", s / d }')
du_verdict=$(awk -v r="$du_ratio" -v g="$DU_GOAL" 'BEGIN { print (r <= g) ? "meets" : "MISSES" }')
echo "ratio vantory-scan / du -sL: $du_ratio ($du_verdict the goal of <= $DU_GOAL)"
