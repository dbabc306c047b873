#!/usr/bin/env bash
# Times vantory-scan against the other disk-usage walks on the same tree: du -sL, find -L
# -printf '%s %T@', and ncdu and gdu where installed (./dev bench installs them). Each ratio is
# vantory-scan's median over the other's, the runs taken in turn on the same tree. All write to
# /dev/null, but not alike: vantory-scan every row, sorted, and the summary; find a line per entry;
# ncdu its export of every entry; du -sL one total; gdu the root's own entries.
#   bench/scan_vs_find.sh build/release/bin/vantory-scan
#   SOURCE=/usr/include bench/scan_vs_find.sh ...   copy that tree instead of making one (keep
#   it below the scanner's soft limit of 10,000 entries, or vantory-scan walks less than the rest)
# Then once more with a cold cache (the page cache dropped before every run), which only root
# can ask for; elsewhere, or where the container does not let root, it says so and skips.
# Goals: warm, at most 0.8 of du -sL and of ncdu; cold, at most 0.9 of find.
set -euo pipefail

SCAN=${1:?usage: $0 PATH/TO/vantory-scan}
[ -x "$SCAN" ] || { echo "not an executable: $SCAN" >&2; exit 2; }
SOURCE=${SOURCE:-}
RUNS=${RUNS:-30}
COLD_RUNS=${COLD_RUNS:-10}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantory-scan-vs-find.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
ROOT="$WORK/tree"

if [ -n "$SOURCE" ]; then
  cp -a "$SOURCE" "$ROOT"
else
  # 10 x 10 x 10 folders (1,110 in all), 8 files of a few bytes in each of the 1,000 deepest
  # ones, 8,000 files in all: 9,110 entries, below the scanner's soft limit of 10,000.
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
fi
entries=$(find "$ROOT" -mindepth 1 | wc -l)
echo "tree: $entries entries under $ROOT"

# Warm the cache and check that vantory-scan and find see the same number of entries.
scan_rows=$(($("$SCAN" "$ROOT" | wc -l) - 1))
find_rows=$(find -L "$ROOT" -mindepth 1 -maxdepth 6 -printf '%s %T@\n' | wc -l)
echo "rows: vantory-scan $scan_rows, find $find_rows"

q() { printf '%q' "$1"; }
names=(vantory-scan du find)
commands=(
  "$(q "$SCAN") $(q "$ROOT")"
  "du -sL $(q "$ROOT")"
  "find -L $(q "$ROOT") -maxdepth 6 -printf '%s %T@\\n'"
)
if command -v ncdu >/dev/null; then
  names+=(ncdu)
  commands+=("ncdu -0 -L -o /dev/null $(q "$ROOT")")
else
  echo "ncdu is not installed: left out"
fi
if command -v gdu >/dev/null; then
  names+=(gdu)
  commands+=("gdu -n -p -L $(q "$ROOT")")
else
  echo "gdu is not installed: left out"
fi

# Median wall time in ms of each command, one line each in the order given; `prepare` runs
# before every timed run. The commands take turns within each round, so a change in the
# machine's load falls on all of them alike.
medians_ms() { # runs, warmups, prepare
  local runs=$1 warmups=$2 prepare=$3 round i start end
  for ((round = 0; round < warmups; round++)); do
    for i in "${!commands[@]}"; do eval "${commands[$i]}" >/dev/null 2>&1 || true; done
  done
  for ((round = 0; round < runs; round++)); do
    for i in "${!commands[@]}"; do
      [ -z "$prepare" ] || eval "$prepare"
      start=$(date +%s%N)
      eval "${commands[$i]}" >/dev/null 2>&1 || true # du fails on a broken link
      end=$(date +%s%N)
      echo "$i $(((end - start) / 1000))"
    done
  done >"$WORK/times"
  for i in "${!commands[@]}"; do
    awk -v i="$i" '$1 == i { print $2 }' "$WORK/times" | sort -n |
      awk '{ a[NR] = $1 } END { printf "%.3f\n", a[int((NR + 1) / 2)] / 1000 }'
  done
}

report() { # title, goals as "name=goal ..."; reads the medians from $WORK/medians
  local title=$1 goals=$2 scan_ms ms ratio goal verdict i
  mapfile -t medians <"$WORK/medians"
  scan_ms=${medians[0]}
  echo "$title"
  for i in "${!names[@]}"; do
    printf '  %-13s %10s ms (median)\n' "${names[$i]}" "${medians[$i]}"
  done
  for i in "${!names[@]}"; do
    [ "$i" -eq 0 ] && continue
    ms=${medians[$i]}
    ratio=$(awk -v s="$scan_ms" -v o="$ms" 'BEGIN { printf "%.2f", s / o }')
    goal=$(tr ' ' '\n' <<<"$goals" | awk -F= -v n="${names[$i]}" '$1 == n { print $2 }')
    verdict=""
    if [ -n "$goal" ]; then
      verdict=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "meets" : "MISSES" }')
      verdict=" ($verdict the goal of <= $goal)"
    fi
    echo "  ratio vantory-scan / ${names[$i]}: $ratio$verdict"
  done
}

medians_ms "$RUNS" 3 "" >"$WORK/medians"
report "warm cache, $RUNS runs each:" "du=0.8 ncdu=0.8"

DROP='sync; echo 3 >/proc/sys/vm/drop_caches'
if [ "$(id -u)" -ne 0 ]; then
  echo "cold cache: skipped, only root can drop the page cache"
elif ! (eval "$DROP") 2>/dev/null; then
  echo "cold cache: skipped, the page cache cannot be dropped here" \
    "(/proc/sys/vm/drop_caches is read-only, as in most containers)"
else
  medians_ms "$COLD_RUNS" 0 "$DROP" >"$WORK/medians"
  report "cold cache (page cache dropped before each run), $COLD_RUNS runs each:" "find=0.9"
fi
