#!/usr/bin/env bash
# One flat folder of many files (500,000 unless COUNT says otherwise), as a mail store, a cache
# or a photo dump makes one:
#   1. peak memory of vantory-scan against find -printf '%s %T@\n' on it, and what vantory-scan
#      holds per entry beyond the path texts themselves;
#   2. Start Scan to the first row drawn in the window (offscreen) against vantory-scan's whole
#      run on it (scan, sort, every row printed), with find walking it for scale;
#   3. peak memory of the walk on several threads against the walk alone (vantory-scan on one
#      processor of those it may use, where taskset can say so).
#   bench/scan_at_scale.sh build/release/bin
# Goals: peak memory under 2 x find's plus the path texts, under 100 bytes per entry beyond the
# texts, and no higher than the walk alone; Start Scan to first row within 1.2 x vantory-scan's
# whole run.
set -euo pipefail

BIN=${1:?usage: $0 BUILD/bin}
COUNT=${COUNT:-500000}
SCAN="$BIN/vantory-scan"
WINDOW="$BIN/bench_window"
for program in "$SCAN" "$WINDOW"; do
  [ -x "$program" ] || { echo "not an executable: $program" >&2; exit 2; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantory-scale.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
ROOT="$WORK/flat"
EMPTY="$WORK/empty"
mkdir -p "$ROOT" "$EMPTY"
echo "making $COUNT files in $ROOT" >&2
(cd "$ROOT" && seq -f 'file_%07.0f.dat' 0 $((COUNT - 1)) | xargs touch)

peak_kib() { # command...: the largest resident size the command reached, in KiB
  /usr/bin/time -f '%M' -o "$WORK/peak" "$@" >/dev/null
  cat "$WORK/peak"
}
median_of() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

entries=$(find "$ROOT" -mindepth 1 | wc -l)
# The path texts as vantory-scan holds them: every entry's full path, without separators between.
text_bytes=$(($(find "$ROOT" -mindepth 1 -printf '%p\n' | wc -c) - entries))
find "$ROOT" -printf '%s %T@\n' >/dev/null # warm the cache

scan_peaks=() find_peaks=() empty_peaks=()
for _ in 1 2 3; do
  scan_peaks+=("$(peak_kib "$SCAN" "$ROOT")")
  find_peaks+=("$(peak_kib find "$ROOT" -printf '%s %T@\n')")
  empty_peaks+=("$(peak_kib "$SCAN" "$EMPTY")")
done
scan_kib=$(printf '%s\n' "${scan_peaks[@]}" | median_of)
find_kib=$(printf '%s\n' "${find_peaks[@]}" | median_of)
empty_kib=$(printf '%s\n' "${empty_peaks[@]}" | median_of)
per_entry=$(awk -v s="$scan_kib" -v e="$empty_kib" -v t="$text_bytes" -v n="$entries" \
  'BEGIN { printf "%.0f", ((s - e) * 1024 - t) / n }')
limit_kib=$(awk -v f="$find_kib" -v t="$text_bytes" 'BEGIN { printf "%.0f", 2 * f + t / 1024 }')
echo "entries: $entries, path texts: $((text_bytes / 1024)) KiB"
echo "peak memory: vantory-scan $scan_kib KiB, find $find_kib KiB (median of 3)"
echo "  goal: vantory-scan under 2 x find + path texts = $limit_kib KiB:" \
  "$([ "$scan_kib" -lt "$limit_kib" ] && echo meets || echo MISSES)"
echo "  vantory-scan per entry beyond its path text and its own start-up: $per_entry bytes" \
  "(goal < 100): $([ "$per_entry" -lt 100 ] && echo meets || echo MISSES)"

median_ms_of() { # command...: its median wall time in ms over 5 runs
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null
    echo $((($(date +%s%N) - start) / 1000000))
  done | median_of
}
find_ms=$(median_ms_of find "$ROOT" -printf '%s %T@\n')
scan_ms=$(median_ms_of "$SCAN" "$ROOT")
window=$(VANTORY_BENCH_FOLDER="$ROOT" QT_QPA_PLATFORM=offscreen "$WINDOW" \
  --benchmark_filter=BM_StartScanToFirstRow 2>/dev/null | grep BM_StartScanToFirstRow)
window_ms=$(sed -n 's/.*median_ms=\([0-9.k]*\).*/\1/p' <<<"$window" |
  awk '{ v = $1; if (v ~ /k$/) { sub(/k$/, "", v); v *= 1000 } printf "%.0f", v }')
stall_ms=$(sed -n 's/.*longest_stall_ms=\([0-9.]*\).*/\1/p' <<<"$window")
ratio=$(awk -v w="$window_ms" -v s="$scan_ms" 'BEGIN { printf "%.2f", w / s }')
echo "Start Scan to first row: $window_ms ms; vantory-scan's whole run: $scan_ms ms;" \
  "find walking the folder: $find_ms ms (medians)"
echo "  ratio to vantory-scan $ratio (goal <= 1.2):" \
  "$(awk -v r="$ratio" 'BEGIN { print (r <= 1.2) ? "meets" : "MISSES" }')"
echo "  longest the window was held meanwhile: $stall_ms ms"

# The walk alone: vantory-scan allowed one processor starts no reading threads.
cores=$(taskset -pc $$ 2>/dev/null | sed -n 's/.*: *\([0-9]*\).*/\1/p')
if [ -n "$cores" ] && [ "$(nproc)" -gt 1 ]; then
  alone_peaks=()
  for _ in 1 2 3; do alone_peaks+=("$(peak_kib taskset -c "$cores" "$SCAN" "$ROOT")"); done
  alone_kib=$(printf '%s\n' "${alone_peaks[@]}" | median_of)
  echo "peak memory of the walk on $(nproc) processors: $scan_kib KiB; alone: $alone_kib KiB" \
    "(goal: no higher): $([ "$scan_kib" -le "$alone_kib" ] && echo meets || echo MISSES)"
else
  echo "peak memory of the walk alone: skipped (taskset missing, or one processor only)"
fi
