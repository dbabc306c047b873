#!/usr/bin/env bash
# Reads back the resources of the built vantory.exe: the icon group with its small and large
# images, the version block with the product name and version, and the application manifest
# with long paths, per-monitor scaling and the supported Windows versions.
# Usage: check-resources.sh EXE VERSION
set -euo pipefail
exe=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $exe: $*" >&2; failures=$((failures + 1)); }
has() { grep -qF -- "$2" "$1" || fail "$3"; }

wrestool -x --type=14 --output="$work/icon.ico" "$exe" 2>/dev/null || true
if [ -s "$work/icon.ico" ]; then
  icotool -l "$work/icon.ico" >"$work/icon.txt"
  has "$work/icon.txt" '--width=16 --height=16' "no 16-pixel icon"
  has "$work/icon.txt" '--width=256 --height=256' "no 256-pixel icon"
else
  fail "no icon group"
fi

# The version block's texts are UTF-16.
wrestool -x --raw --type=16 "$exe" 2>/dev/null | strings -el >"$work/version.txt" || true
for pair in "ProductName Vantory" "ProductVersion $version" "FileVersion $version" \
  "OriginalFilename vantory.exe"; do
  key=${pair%% *} value=${pair#* }
  grep -A1 -x -- "$key" "$work/version.txt" | tail -n 1 | grep -qx -- "$value" ||
    fail "version block: $key is not $value"
done
grep -A1 -x FileDescription "$work/version.txt" | tail -n 1 | grep -q Vantory ||
  fail "version block: no description"

wrestool -x --raw --type=24 "$exe" 2>/dev/null >"$work/manifest.xml" || true
if [ -s "$work/manifest.xml" ]; then
  has "$work/manifest.xml" '>true</longPathAware>' "manifest: long paths not enabled"
  has "$work/manifest.xml" '>PerMonitorV2</dpiAwareness>' "manifest: not per-monitor aware"
  has "$work/manifest.xml" '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    "manifest: Windows 10 and 11 not named"
  has "$work/manifest.xml" 'level="asInvoker"' "manifest: execution level not asInvoker"
else
  fail "no application manifest"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$exe: icon, version $version and manifest present"
