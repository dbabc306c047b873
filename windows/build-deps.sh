#!/usr/bin/env bash
# Builds, once per machine, the Windows libraries Vantory links: Qt (static), ICU's common
# library and GoogleTest, each from Debian's own sources, with mingw-w64.
# Each lands in $VANTORY_WINDOWS_CACHE/<name>-<key>, where the key hashes the source version,
# the configure line and the patches; a finished build leaves a .done stamp and is reused.
# A prefix already built elsewhere is taken instead of building when an archive of that exact
# name lies in $VANTORY_WINDOWS_PREBUILT (by default shared/cache/windows beside the project)
# and its SHA-256 is the one windows/prebuilt.sha256 records.
# Prints nothing but progress; the prefixes are found again with `build-deps.sh prefix NAME`,
# and `build-deps.sh pack DIR` packs the finished ones into such archives.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${VANTORY_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantory/windows}
prebuilt=${VANTORY_WINDOWS_PREBUILT:-$(dirname "$(dirname "$here")")/shared/cache/windows}
toolchain=$here/mingw-w64-x86_64.cmake
jobs=$(nproc)
log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

source_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1; }

key_of() { printf '%s\n' "$@" | sha256sum | cut -c1-12; }

# Fetches and unpacks a Debian source package with its patches applied into $1.
fetch_source() { # dir, package
  local dir=$1 pkg=$2
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && apt-get source -qq "$pkg" >/dev/null 2>&1)
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# Unpacks a prebuilt archive of the prefix into the cache; fails, leaving nothing behind, when
# there is none or its checksum is not the recorded one.
take_prebuilt() { # prefix
  local name archive expected
  name=$(basename "$1")
  archive=$prebuilt/$name.tar.xz
  [ -f "$archive" ] || return 1
  expected=$(sed -n "s/^\([0-9a-f]\{64\}\)  $name\.tar\.xz\$/\1/p" "$here/prebuilt.sha256")
  if [ -z "$expected" ] || [ "$(sha256sum <"$archive" | cut -d' ' -f1)" != "$expected" ]; then
    log "ignoring $archive: its checksum is not the one windows/prebuilt.sha256 records"
    return 1
  fi
  log "unpacking the prebuilt $name from $archive"
  mkdir -p "$cache"
  local work
  work=$(mktemp -d "$cache/.unpack.XXXXXX")
  if tar -xJf "$archive" -C "$work" --no-same-owner && [ -f "$work/$name/.done" ]; then
    rm -rf "$1"
    mv "$work/$name" "$1"
    rm -rf "$work"
    return 0
  fi
  rm -rf "$work"
  log "ignoring $archive: it does not unpack to a finished $name"
  return 1
}

# ---- Qt --------------------------------------------------------------------------------
qt_args=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_GENERATE_SBOM=OFF
  # Only Core, Gui, Widgets and Test are used.
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF
  # No OpenGL at all (FEATURE_opengl=OFF would leave dynamic GL half on).
  -DINPUT_opengl=no
  # Everything Qt bundles, nothing from the system: the result is one static executable.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  # Debian's repacked source has no wintab headers.
  -DFEATURE_tabletevent=OFF
  # Only the plain Windows platform plugin: the Direct2D one compiles all of it a second time.
  -DFEATURE_direct2d1_1=OFF
  # The program draws in Fusion and loads no image plugin.
  -DFEATURE_style_windowsvista=OFF -DFEATURE_ico=OFF
  # Widgets, dialogs and models the program never shows; Windows picks folders with the
  # system's own dialog.
  -DFEATURE_calendarwidget=OFF -DFEATURE_colordialog=OFF -DFEATURE_columnview=OFF
  -DFEATURE_commandlinkbutton=OFF -DFEATURE_datawidgetmapper=OFF -DFEATURE_datetimeedit=OFF
  -DFEATURE_dial=OFF -DFEATURE_dockwidget=OFF -DFEATURE_errormessage=OFF
  -DFEATURE_filedialog=OFF -DFEATURE_filesystemmodel=OFF -DFEATURE_fontcombobox=OFF
  -DFEATURE_fontdialog=OFF -DFEATURE_fscompleter=OFF -DFEATURE_graphicseffect=OFF
  -DFEATURE_graphicsview=OFF -DFEATURE_inputdialog=OFF -DFEATURE_keysequenceedit=OFF
  -DFEATURE_lcdnumber=OFF -DFEATURE_listwidget=OFF -DFEATURE_mdiarea=OFF
  -DFEATURE_progressdialog=OFF -DFEATURE_sizegrip=OFF -DFEATURE_sortfilterproxymodel=OFF
  -DFEATURE_splashscreen=OFF -DFEATURE_statusbar=OFF -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_systemtrayicon=OFF -DFEATURE_tabwidget=OFF -DFEATURE_tablewidget=OFF
  -DFEATURE_textbrowser=OFF -DFEATURE_toolbox=OFF -DFEATURE_treewidget=OFF
  -DFEATURE_undocommand=OFF -DFEATURE_undogroup=OFF -DFEATURE_undostack=OFF
  -DFEATURE_undoview=OFF -DFEATURE_whatsthis=OFF -DFEATURE_wizard=OFF
  # No MIME database: nothing asks for one, and Qt's copy is packed with the time of the build,
  # which would make no two builds alike.
  -DFEATURE_mimetype_database=OFF
  # Document and image formats it neither reads nor writes.
  -DFEATURE_movie=OFF -DFEATURE_pdf=OFF -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_imageformat_ppm=OFF
  -DFEATURE_imageformat_xbm=OFF
)

qt_prefix() {
  local patches
  patches=$(cat "$here"/qt-patches/*.patch 2>/dev/null || true)
  echo "$cache/qt-$(key_of "$(source_version qt6-base)" "${qt_args[@]}" "$patches" "$(cat "$toolchain")")"
}

build_qt() {
  local version prefix
  version=$(source_version qt6-base)
  prefix=$(qt_prefix)
  [ -f "$prefix/.done" ] && return 0
  take_prebuilt "$prefix" && return 0
  log "building Qt $version for Windows (10 to 20 minutes on 2 cores) into $prefix"
  local work=$cache/work/qt
  local src
  src=$(fetch_source "$work/src" qt6-base)
  for p in "$here"/qt-patches/*.patch; do
    [ -f "$p" ] && patch -d "$src" -p1 -s <"$p"
  done
  rm -rf "$prefix" "$work/build"
  # Qt records the toolchain file's path in what it installs: a copy inside the prefix keeps the
  # checkout's location out of it, so that every checkout builds the same bytes.
  mkdir -p "$prefix/lib/cmake"
  cp "$toolchain" "$prefix/lib/cmake/mingw-w64-x86_64.cmake"
  cmake -S "$src" -B "$work/build" "${qt_args[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log"; exit 1; }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
    { grep -m 20 -B2 -A10 'error' "$work/build.log" || tail -n 60 "$work/build.log"; exit 1; }
  cmake --install "$work/build" >/dev/null
  rm -rf "$work"
  touch "$prefix/.done"
}

# ---- ICU: the common library only, with stub data --------------------------------------
# Root-locale full lowercasing needs no data file: the case tables are compiled in.
icu_flags=(-O2 -std=c++17 -DU_STATIC_IMPLEMENTATION -DU_COMMON_IMPLEMENTATION
  -DU_ATTRIBUTE_DEPRECATED= -DUNISTR_FROM_CHAR_EXPLICIT=explicit -DUCONFIG_NO_SERVICE=1)

icu_prefix() { echo "$cache/icu-$(key_of "$(source_version icu)" "${icu_flags[@]}" "$(cat "$toolchain")")"; }

build_icu() {
  local version prefix
  version=$(source_version icu)
  prefix=$(icu_prefix)
  [ -f "$prefix/.done" ] && return 0
  take_prebuilt "$prefix" && return 0
  log "building ICU $version (common library) for Windows into $prefix"
  local work=$cache/work/icu src
  src=$(fetch_source "$work/src" icu)/source
  rm -rf "$prefix" "$work/obj"
  mkdir -p "$work/obj" "$prefix/lib" "$prefix/include"
  { find "$src/common" -maxdepth 1 -name '*.cpp'; echo "$src/stubdata/stubdata.cpp"; } |
    xargs -P "$jobs" -I{} sh -c 'x86_64-w64-mingw32-g++-posix "$@" -I"'"$src"'/common" \
      -c "{}" -o "'"$work"'/obj/$(basename "{}" .cpp).o"' _ "${icu_flags[@]}"
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libicuuc.a" "$work"/obj/*.o
  mkdir -p "$prefix/include/unicode"
  cp "$src"/common/unicode/*.h "$prefix/include/unicode/"
  rm -rf "$work"
  touch "$prefix/.done"
}

# ---- GoogleTest ---------------------------------------------------------------------------
gtest_prefix() { echo "$cache/gtest-$(key_of "$(source_version googletest)" "$(cat "$toolchain")")"; }

build_gtest() {
  local version prefix
  version=$(source_version googletest)
  prefix=$(gtest_prefix)
  [ -f "$prefix/.done" ] && return 0
  take_prebuilt "$prefix" && return 0
  log "building GoogleTest $version for Windows into $prefix"
  local work=$cache/work/gtest src
  src=$(fetch_source "$work/src" googletest)
  rm -rf "$prefix"
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log"; exit 1; }
  cmake --build "$work/build" -j "$jobs" >/dev/null
  cmake --install "$work/build" >/dev/null
  rm -rf "$work"
  touch "$prefix/.done"
}


# ---- Archives for shared/cache/windows ----------------------------------------------------
# Packs each finished prefix into DIR/<name>-<key>.tar.xz, the form take_prebuilt reads, and
# prints the lines windows/prebuilt.sha256 records for them. Names, times and owners are fixed,
# so the same build gives the same archive.
pack_prebuilt() { # dir
  local dir=$1 prefix name
  mkdir -p "$dir"
  for prefix in "$(icu_prefix)" "$(gtest_prefix)" "$(qt_prefix)"; do
    name=$(basename "$prefix")
    if [ ! -f "$prefix/.done" ]; then
      log "no finished $name in $cache: build it first"
      return 1
    fi
    tar -C "$(dirname "$prefix")" --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner \
      -cf - "$name" | xz -9 -T1 >"$dir/$name.tar.xz"
    (cd "$dir" && sha256sum "$name.tar.xz")
  done
}

case "${1:-all}" in
  all) build_icu; build_gtest; build_qt ;;
  qt) build_qt ;;
  icu) build_icu ;;
  gtest) build_gtest ;;
  prefix) "$2_prefix" ;;
  pack) pack_prebuilt "$2" ;;
  *) echo "usage: $0 [all|qt|icu|gtest|prefix NAME|pack DIR]" >&2; exit 2 ;;
esac
