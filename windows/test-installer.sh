#!/usr/bin/env bash
# Installs Vantory with its installer, silently, in the running wine prefix ($WINEPREFIX), checks
# what the installer leaves, starts the installed program, then uninstalls it silently and checks
# that everything installed has gone and the user's settings have stayed.
# Usage: test-installer.sh vantory-setup-x64.exe VERSION
set -euo pipefail
setup=$1 version=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
unix_path() { # known folder's variable, path below it
  local folder
  folder=$(wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r')
  winepath -u "$folder\\$2" 2>/dev/null
}

install_dir=$(unix_path LOCALAPPDATA 'Programs\Vantory')
shortcut=$(unix_path APPDATA 'Microsoft\Windows\Start Menu\Programs\Vantory.lnk')
settings=$(unix_path APPDATA 'vantory\settings.json')
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantory'
entry() { wine reg query "$key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' | awk -v v="$1" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }

# Waits up to 60 seconds for a condition: the uninstaller runs on from a copy of itself.
eventually() {
  local tries=0
  until "$@"; do
    [ $tries -ge 120 ] && return 1
    sleep 0.5
    tries=$((tries + 1))
  done
}
gone() { [ ! -e "$1" ]; }

[ -e "$install_dir" ] && { echo "FAIL: $install_dir exists before the install" >&2; exit 1; }

# The user's settings (valid ones, as the program would write), there before the install and
# meant to outlive the uninstall.
own_settings=false
if [ ! -f "$settings" ]; then
  mkdir -p "$(dirname "$settings")"
  printf '{\n  "scan_filter": "*.iso",\n  "unit": "GB",\n  "default_path": "",\n  "default_sort": "SizeLargest"\n}' >"$settings"
  own_settings=true
fi
settings_sum=$(sha256sum <"$settings")

echo "installing with $(basename "$setup") /S"
wine "$setup" /S </dev/null || fail "the installer exited with status $?"
for file in vantory.exe uninstall.exe LICENSE.txt NOTICE.txt licenses/Qt.txt licenses/ICU.txt \
  licenses/nlohmann-json.txt licenses/LGPL-3.txt licenses/GPL-3.txt; do
  [ -f "$install_dir/$file" ] || fail "$install_dir/$file missing after the install"
done
cmp -s "$install_dir/vantory.exe" "$(dirname "$setup")/vantory.exe" ||
  fail "the installed vantory.exe is not the one built"
[ -f "$shortcut" ] || fail "no Start menu shortcut at $shortcut"
[ "$(entry DisplayName)" = Vantory ] || fail "installed-apps entry: DisplayName '$(entry DisplayName)'"
[ "$(entry DisplayVersion)" = "$version" ] ||
  fail "installed-apps entry: DisplayVersion '$(entry DisplayVersion)', not $version"
[ -n "$(entry Publisher)" ] || fail "installed-apps entry: no Publisher"
case $(entry DisplayIcon) in *'\vantory.exe,0') ;; *) fail "installed-apps entry: DisplayIcon '$(entry DisplayIcon)'" ;; esac
case $(entry UninstallString) in *'\uninstall.exe"') ;; *) fail "installed-apps entry: UninstallString '$(entry UninstallString)'" ;; esac
size_kib=$(($(entry EstimatedSize)))
[ "$size_kib" -ge $(($(stat -c %s "$install_dir/vantory.exe") / 1024)) ] ||
  fail "installed-apps entry: EstimatedSize $size_kib KiB is less than the program"

# Still running after some seconds: the installed program started and did not fail.
status=0
timeout 8 wine "$install_dir/vantory.exe" </dev/null >/dev/null 2>&1 || status=$?
[ $status -eq 124 ] || fail "the installed vantory.exe ended with status $status within 8 seconds"

echo "uninstalling with uninstall.exe /S"
wine "$install_dir/uninstall.exe" /S </dev/null || fail "the uninstaller exited with status $?"
eventually gone "$install_dir" || fail "$install_dir still there after the uninstall"
gone "$shortcut" || fail "the Start menu shortcut is still there after the uninstall"
wine reg query "$key" </dev/null >/dev/null 2>&1 && fail "the installed-apps entry is still there"
[ -f "$settings" ] && [ "$(sha256sum <"$settings")" = "$settings_sum" ] || fail "the uninstall changed or removed $settings"

# Into a folder typed in the installer, below folders that do not exist yet: the uninstall
# removes the folders the installer made, and keeps the empty one that was there before.
base=$(unix_path LOCALAPPDATA 'Vantory installer test')
rm -rf "$base"
mkdir -p "$base/My Apps"
typed=$(winepath -w "$base/My Apps" 2>/dev/null)'\Vantory Test\Programs\Vantory'
echo "installing with $(basename "$setup") /S /D=$typed"
# NSIS reads /D= from its command line as it stands, unquoted: cmd passes it on so.
wine cmd /c "$(winepath -w "$setup" 2>/dev/null) /S /D=$typed" </dev/null ||
  fail "the installer exited with status $?"
typed_dir=$base/'My Apps/Vantory Test/Programs/Vantory'
[ -f "$typed_dir/vantory.exe" ] || fail "$typed_dir/vantory.exe missing after the install"
wine "$typed_dir/uninstall.exe" /S </dev/null || fail "the uninstaller exited with status $?"
eventually gone "$base/My Apps/Vantory Test" ||
  fail "$base/My Apps/Vantory Test still there after the uninstall: $(find "$base" | tr '\n' ' ')"
[ -d "$base/My Apps" ] || fail "the uninstall removed $base/My Apps, which was there before"
rm -rf "$base"

if $own_settings; then
  rm -f "$settings"
  rmdir "$(dirname "$settings")" 2>/dev/null || true
fi
[ $failures -eq 0 ] || exit 1
echo "installer: installed, started and uninstalled; settings kept"
