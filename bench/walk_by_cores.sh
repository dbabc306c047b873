#!/usr/bin/env bash
# Times vantory-scan against the other disk-usage walks at 1, 2, 4 and all the processors this
# process may use (taskset), on three trees: a copy of /usr/include (kept below the scanner's soft
# limit of 10,000 entries by leaving out its largest folders), a folder of 500,000 empty files,
# both with a warm cache, and the copy once more with the page cache dropped before every run
# (root only; elsewhere it says so and skips). The commands take turns within each round, so a
# change in the machine's load falls on all of them alike.
#
# One table per core count: each command's median wall and CPU time, and vantory-scan's median
# over the other's. Then vantory-scan on each tree against its own run on one core.
# All write to /dev/null, but not alike: vantory-scan every row, sorted, and the summary; find a
# line per entry; ncdu its export of every entry; du -sL one total; gdu the root's own entries.
#   bench/walk_by_cores.sh build/release/bin/vantory-scan
#   RUNS=31 COLD_RUNS=11 FLAT_FILES=200000 SOURCE=/usr/share/doc bench/walk_by_cores.sh ...
# Goals: warm copy, at most 0.8 of du -sL and of ncdu at every core count, and at most 1.05 of
# vantory-scan's own run on one core; flat folder, at most 0.8 of ncdu at every core count, CPU
# time on all cores at most 1.5 of the run on one core's; cold copy, at most 0.9 of gdu on all
# cores and at most 1.0 of find on one core.
set -euo pipefail

SCAN=${1:?usage: $0 PATH/TO/vantory-scan}
[ -x "$SCAN" ] || { echo "not an executable: $SCAN" >&2; exit 2; }
SCAN=$(realpath "$SCAN")
SOURCE=${SOURCE:-/usr/include}
RUNS=${RUNS:-15}
COLD_RUNS=${COLD_RUNS:-7}
FLAT_FILES=${FLAT_FILES:-500000}
MOST_ENTRIES=9000

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantory-walk-by-cores.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# ---- the trees ----------------------------------------------------------------------------
COPY=$WORK/copy
cp -a "$SOURCE" "$COPY"
count() { find "$1" -mindepth 1 | wc -l; }
while [ "$(count "$COPY")" -gt "$MOST_ENTRIES" ]; do
  largest=$(for d in "$COPY"/*/; do echo "$(find "$d" | wc -l) $d"; done | sort -n | tail -n 1 |
    cut -d' ' -f2-)
  [ -n "$largest" ] || break
  rm -rf "$largest"
done
FLAT=$WORK/flat
mkdir -p "$FLAT"
(cd "$FLAT" && seq -f "file_%06g.dat" 0 $((FLAT_FILES - 1)) | xargs touch)
echo "copy of $SOURCE: $(count "$COPY") entries; flat folder: $FLAT_FILES files"

all=$(nproc)
core_counts=(1 2 4 "$all")
[ "$all" -lt 4 ] && core_counts=(1 "$all")
[ "$all" -lt 2 ] && core_counts=(1)
mapfile -t core_counts < <(printf '%s\n' "${core_counts[@]}" | sort -nu)

q() { printf '%q' "$1"; }
names=()
commands=()
set_commands() { # root
  local root
  root=$(q "$1")
  names=(vantory-scan du ncdu gdu find)
  commands=("$(q "$SCAN") $root" "du -sL $root" "ncdu -0 -L -o /dev/null $root"
    "gdu -n -p -L $root" "find -L $root -maxdepth 6 -printf '%s %T@\\n'")
  local i kept_names=() kept_commands=()
  for i in "${!names[@]}"; do
    if [ "$i" -eq 0 ] || command -v "${names[$i]}" >/dev/null; then
      kept_names+=("${names[$i]}")
      kept_commands+=("${commands[$i]}")
    else
      echo "${names[$i]} is not installed: left out" >&2
    fi
  done
  names=("${kept_names[@]}")
  commands=("${kept_commands[@]}")
}

# The CPU seconds of this shell's finished children, user and system, to the millisecond, from
# what `times` wrote to FILE (run in this shell: in a subshell it counts the subshell's children).
children_cpu() { # file
  tail -n 1 "$1" | awk '{
    total = 0
    for (f = 1; f <= 2; f++) { split($f, t, /[ms]/); total += t[1] * 60 + t[2] }
    printf "%.3f", total }'
}

# Median wall and CPU seconds of each command on `cores` processors, one line "wall cpu" each in
# the order given; `prepare` runs before every timed run.
medians() { # cores, runs, warmups, prepare
  local cores=$1 runs=$2 warmups=$3 prepare=$4 round i cpus start end cpu_before cpu_after
  cpus=0-$((cores - 1))
  : >"$WORK/times"
  for ((round = 0; round < runs + warmups; round++)); do
    for i in "${!commands[@]}"; do
      [ -z "$prepare" ] || eval "$prepare"
      times >"$WORK/cpu_before"
      start=$(date +%s%N)
      # du fails on a broken link; its time counts all the same.
      eval "taskset -c $cpus ${commands[$i]}" >/dev/null 2>&1 || true
      end=$(date +%s%N)
      times >"$WORK/cpu_after"
      cpu_before=$(children_cpu "$WORK/cpu_before")
      cpu_after=$(children_cpu "$WORK/cpu_after")
      [ "$round" -lt "$warmups" ] ||
        echo "$i $(((end - start) / 1000)) $cpu_before $cpu_after" >>"$WORK/times"
    done
  done
  for i in "${!commands[@]}"; do
    awk -v i="$i" '$1 == i { printf "%.6f %.3f\n", $2 / 1e6, $4 - $3 }' "$WORK/times" >"$WORK/mine"
    printf '%s %s\n' \
      "$(cut -d' ' -f1 "$WORK/mine" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')" \
      "$(cut -d' ' -f2 "$WORK/mine" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')"
  done
}

declare -A own # vantory-scan's median wall and CPU time by tree and core count
table() { # title, cores, runs, warmups, prepare, tree
  local title=$1 cores=$2 tree=$6 i wall cpu scan_wall ratio
  mapfile -t results < <(medians "$cores" "$3" "$4" "$5")
  scan_wall=${results[0]% *}
  own[$tree,$cores]=${results[0]}
  printf '  %s\n' "$title"
  for i in "${!names[@]}"; do
    wall=${results[$i]% *}
    cpu=${results[$i]#* }
    ratio=$(awk -v s="$scan_wall" -v o="$wall" 'BEGIN { if (o > 0) printf "%.2f", s / o; else print "-" }')
    printf '    %-13s %8.3f s wall %8.3f s cpu   vantory-scan / it: %s\n' "${names[$i]}" \
      "$wall" "$cpu" "$ratio"
  done
}

DROP='sync; echo 3 >/proc/sys/vm/drop_caches'
can_drop=yes
if [ "$(id -u)" -ne 0 ]; then
  can_drop="only root can drop the page cache"
elif ! (eval "$DROP") 2>/dev/null; then
  can_drop="the page cache cannot be dropped here (/proc/sys/vm/drop_caches is read-only)"
fi

for cores in "${core_counts[@]}"; do
  echo "== $cores of $all processors (taskset -c 0-$((cores - 1)))"
  set_commands "$COPY"
  table "copy of $SOURCE, warm cache, $RUNS runs" "$cores" "$RUNS" 2 "" copy
  set_commands "$FLAT"
  table "$FLAT_FILES files in one folder, warm cache, $RUNS runs" "$cores" "$RUNS" 1 "" flat
  if [ "$can_drop" = yes ]; then
    set_commands "$COPY"
    table "copy of $SOURCE, cold cache, $COLD_RUNS runs" "$cores" "$COLD_RUNS" 0 "$DROP" cold
  else
    echo "  cold cache: skipped, $can_drop"
  fi
done

echo "== vantory-scan against its own run on one processor (wall, and CPU time)"
for tree in copy flat cold; do
  [ -n "${own[$tree,1]:-}" ] || continue
  for cores in "${core_counts[@]}"; do
    awk -v t="$tree" -v c="$cores" -v a="${own[$tree,$cores]}" -v b="${own[$tree,1]}" 'BEGIN {
      split(a, x, " "); split(b, y, " ");
      printf "  %-5s %3d processors: wall %.2f, cpu %.2f\n", t, c,
        (y[1] > 0 ? x[1] / y[1] : 0), (y[2] > 0 ? x[2] / y[2] : 0) }'
  done
done
