#!/usr/bin/env bash
# Runs the Linux vantory-scan and vantory-scan.exe (under wine, which must be set up by the
# caller) on one tree and checks that both record the same entries with the same sizes, and the
# same summary. The row order is not compared: the orders sort whole paths, and "/" and "\" sort
# differently against other characters.
#   windows/compare-scan.sh LINUX_VANTORY_SCAN WINDOWS_VANTORY_SCAN_EXE
set -euo pipefail
linux_scan=$1
windows_scan=$2
tree=$(mktemp -d /tmp/vantory-compare-XXXXXX)
out=$(mktemp -d)
trap 'rm -rf "$tree" "$out"' EXIT

# Nesting past the depth limit, sizes in every unit, names in several scripts (with a final
# sigma, which only the full lowercase mapping gets right, and characters outside the BMP), dots,
# blanks and hidden files, bytes that are not UTF-8, empty folders, old and new times, and links
# the way wine shows Linux links.
mkdir -p "$tree/a/b/c/d/e/f/g" "$tree/empty" "$tree/Fotos 2024" "$tree/ΟΔΟΣ" "$tree/日本"
for level in a a/b a/b/c a/b/c/d a/b/c/d/e a/b/c/d/e/f a/b/c/d/e/f/g; do
  printf 'x' >"$tree/$level/in.txt"
done
truncate -s 1536 "$tree/B.txt"
truncate -s 3145728 "$tree/Fotos 2024/big photo.JPG"
truncate -s 5000000000 "$tree/sparse.bin"
printf 'hello' >"$tree/ΟΔΟΣ/οδος.txt"
printf 'hello' >"$tree/ΟΔΟΣ/ΣΑ.log"
printf 'abc' >"$tree/日本/ファイル.txt"
printf '' >"$tree/.hidden"
printf 'é' >"$tree/café.tar.gz"
printf 'ok' >"$tree/Zürich €.md"
printf 'ok' >"$tree/📁 notes 𝄞.txt" # outside the BMP: a surrogate pair in UTF-16
printf 'ok' >"$tree/name.with.dots."
printf 'ok' >"$tree/not UTF-8 $(printf '\377').txt"
touch -d '1965-06-01 12:00:00' "$tree/B.txt"
ln -s "$tree/Fotos 2024" "$tree/link to folder"
ln -s ../B.txt "$tree/a/link to file"
ln -s "$tree/nowhere" "$tree/broken link"

windows_root="Z:${tree//\//\\}"
status=0
for filter in '*' '*.txt' '*.JPG'; do
  for unit in KB MB; do
    "$linux_scan" --filter "$filter" --unit "$unit" "$tree" >"$out/linux.txt"
    wine "$windows_scan" --filter "$filter" --unit "$unit" "$windows_root" |
      tr -d '\r' | FROM="$windows_root" TO="$tree" awk '
        BEGIN { from = ENVIRON["FROM"]; to = ENVIRON["TO"] }
        { i = index($0, from); if (i) $0 = substr($0, 1, i - 1) to substr($0, i + length(from)) }
        { gsub(/\\/, "/"); print }' >"$out/windows.txt"
    [ "$filter" = '*' ] && rows=$(grep -vc '^Scan complete' "$out/linux.txt")
    for side in linux windows; do
      sort "$out/$side.txt" >"$out/$side.sorted"
    done
    if ! diff -u "$out/linux.sorted" "$out/windows.sorted" >"$out/diff.txt"; then
      echo "vantory-scan --filter '$filter' --unit $unit: Linux and Windows differ" >&2
      cat "$out/diff.txt" >&2
      status=1
    fi
  done
done
if [ "$status" -eq 0 ]; then
  echo "vantory-scan.exe under wine and vantory-scan on Linux recorded the same entries" \
    "($rows rows with filter '*') for every filter and unit"
fi

# Names Windows does not allow, which wine lists as Linux has them: "back\slash" beside a folder
# "back" holding "slash" would read as that file's path, "co:lon" as a stream of "co". The
# Windows scan leaves them out and lists the other entries, each under its own path.
names=$tree/forbidden
mkdir -p "$names/back"
printf 'mine' >"$names/back/slash"
for name in 'back\slash' 'co:lon' 'co' 'a*b' 'a?b' 'a"b' 'a<b' 'a>b' 'a|b'; do
  printf 'not mine' >"$names/$name"
done
# 4 bytes show as 0.00 KB, 8 as 0.01 KB: the sizes tell the two "slash" files apart.
names_root="Z:${names//\//\\}"
expected=$(printf '%s\n' "[DIR] $names_root\\back" "0.00 KB - $names_root\\back\\slash" \
  "0.01 KB - $names_root\\co" | sort)
listed=$(wine "$windows_scan" --unit KB "$names_root" | tr -d '\r' | grep -v '^Scan complete' |
  sort)
if [ "$listed" != "$expected" ]; then
  echo "vantory-scan.exe on names Windows does not allow listed:" >&2
  echo "$listed" >&2
  echo "instead of:" >&2
  echo "$expected" >&2
  status=1
else
  echo "vantory-scan.exe left out the names Windows does not allow"
fi
exit "$status"
