#!/usr/bin/env bash
# Builds the game for the web in build-web/ (or the folder given); the files to publish
# are in its dist/ folder.
#
# Usage:
#   tools/build-web.sh [build-dir]       default: build-web
#   tools/build-web.sh --deps-only       only the libraries' prefix
#
# The SDL2 family, pugixml, zlib and freetype are built with Debian's emscripten from
# Debian's own source packages into a prefix under the cache folder, once; later runs
# (and other clones on this machine) reuse it. The source packages come through a
# private apt setup whose deb-src entries are derived from this machine's own apt
# sources, so nothing here names a host. The game's content is the normal build's
# res/ (built first when missing).
#
# Settings: HO_WEB_CACHE (default ~/.cache/hidden-objects-web), HO_NATIVE_BUILD (the
# native build whose res/ is packed; default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs="$(nproc)"

die() {
  echo "build-web: $*" >&2
  exit 1
}

deps_only=0
build="build-web"
case "${1:-}" in
  --deps-only) deps_only=1 ;;
  -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  -*) echo "build-web: unknown option $1" >&2; sed -n '5,7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  "") ;;
  *) build="$1" ;;
esac

command -v emcmake >/dev/null || die "emscripten is not installed (apt-get install emscripten, or bash tools/install-deps.sh)"
command -v dpkg-source >/dev/null || die "dpkg-source is missing (apt-get install dpkg-dev)"

# Source packages, in build order. The recipe's own text is part of the prefix's name,
# so a change here builds a fresh prefix instead of reusing a stale one.
source_packages=(zlib freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer pugixml)
cache="${HO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hidden-objects-web}"
recipe_hash="$(sed -n '/^# --- recipe ---$/,/^# --- end of recipe ---$/p' "$0" | sha256sum | cut -c1-12)"
prefix="$cache/prefix-$recipe_hash"
# emcc uses the system libraries Debian ships, prebuilt in its own (frozen) cache.
# --- recipe ---
# A private apt setup that sees the machine's own sources as deb-src entries.
fetch_sources() {
  local apt="$cache/apt" src="$cache/src"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/archives/partial" "$src"
  rm -f "$apt/sources.list" "$apt/sources.list.d/"*
  touch "$apt/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt/sources.list"
  fi
  local f
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  local opts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache::archives=$apt/archives"
    -o "Dir::Cache::pkgcache=$apt/pkgcache.bin" -o "Dir::Cache::srcpkgcache=$apt/srcpkgcache.bin"
    -o "APT::Sandbox::User=$(id -un)" -o "Debug::NoLocking=1")
  local missing=()
  local p
  for p in "${source_packages[@]}"; do
    compgen -G "$src/$p-*/" >/dev/null || compgen -G "$src/${p#lib}-*/" >/dev/null || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "build-web: fetching source packages: ${missing[*]}"
  apt-get "${opts[@]}" -qq update || die "apt-get update with deb-src entries failed (are this machine's apt sources reachable?)"
  local v got
  for p in "${missing[@]}"; do
    # The newest version first; a mirror may lack it (a security update, say), so
    # then each older version the sources list.
    got=0
    for v in "" $(apt-cache "${opts[@]}" showsrc "$p" | sed -n 's/^Version: //p' | sort -rV | uniq); do
      if (cd "$src" && apt-get "${opts[@]}" -qq source "$p${v:+=$v}" >>"$src/$p.log" 2>&1); then
        got=1
        break
      fi
    done
    [ "$got" -eq 1 ] || die "cannot get the source package $p (see $src/$p.log)"
  done
}

# The unpacked source folder of a package.
source_dir() {
  local d
  for d in "$cache/src/$1"-*/ "$cache/src/${1#lib}"-*/; do
    [ -d "$d" ] && { echo "${d%/}"; return; }
  done
  die "no unpacked source for $1"
}

cmake_dep() {
  local name="$1" dir="$2"
  shift 2
  local b="$cache/work/$name"
  rm -rf "$b"
  echo "build-web: building $name"
  if ! { emcmake cmake -S "$dir" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$b" -j "$jobs" && cmake --install "$b"; } >"$cache/work/$name.log" 2>&1; then
    tail -30 "$cache/work/$name.log" >&2
    die "building $name failed (log: $cache/work/$name.log)"
  fi
}

build_deps() {
  mkdir -p "$cache/work"
  rm -rf "$prefix"
  # zlib's Debian source leaves out the files its CMake project lists for Windows;
  # its own configure script builds the static library.
  echo "build-web: building zlib"
  rm -rf "$cache/work/zlib" && cp -r "$(source_dir zlib)" "$cache/work/zlib"
  if ! (cd "$cache/work/zlib" && emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install) >"$cache/work/zlib.log" 2>&1; then
    tail -30 "$cache/work/zlib.log" >&2
    die "building zlib failed (log: $cache/work/zlib.log)"
  fi
  cmake_dep freetype "$(source_dir freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
  cmake_dep sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  cmake_dep sdl2_image "$(source_dir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF
  cmake_dep sdl2_ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF
  cmake_dep sdl2_mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF
  cmake_dep pugixml "$(source_dir pugixml)" -DPUGIXML_BUILD_TESTS=OFF
  touch "$prefix/.complete"
}
# --- end of recipe ---

if [ ! -f "$prefix/.complete" ]; then
  start=$SECONDS
  fetch_sources
  build_deps
  echo "build-web: libraries built into $prefix in $((SECONDS - start)) s"
else
  echo "build-web: reusing the libraries in $prefix"
fi
[ "$deps_only" -eq 1 ] && exit 0

# The content: the native build's generated res/ (made first when it is missing).
native="${HO_NATIVE_BUILD:-build}"
if [ ! -f "$native/res/CREDITS" ]; then
  echo "build-web: generating the content in $native/res"
  # A new folder is configured for the content alone, which needs nothing the web set
  # does not install (no test or benchmark libraries); an existing one keeps its options.
  native_options=()
  [ -f "$native/CMakeCache.txt" ] || native_options=(-DHO_BUILD_TESTS=OFF -DHO_BUILD_BENCH=OFF)
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release "${native_options[@]}" >/dev/null
  cmake --build "$native" -j "$jobs" --target content >/dev/null
fi

build="$(realpath -m "$build")"
# Debian's emscripten runs its JavaScript tools with the node on PATH; Debian's own
# node modules (acorn) are where that node may not look by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
start=$SECONDS
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHO_BUILD_TESTS=OFF -DHO_BUILD_BENCH=OFF \
  -DHO_BUILD_CONTENT=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >"$build.configure.log" 2>&1 ||
  { tail -30 "$build.configure.log" >&2; die "configuring the web build failed (log: $build.configure.log)"; }
rm -f "$build.configure.log"
cmake --build "$build" -j "$jobs" || die "building the game for the web failed"
echo "build-web: game built in $((SECONDS - start)) s"

# The game's files go into dist/ beside the build, and nothing else: that folder is
# what a web server publishes (tools/serve-web.sh serves it).
dist="$build/dist"
rm -rf "$dist"
mkdir -p "$dist"
cp "$build/hidden-objects.js" "$build/hidden-objects.wasm" "$dist/"

# Data packages: "start" holds what the splash, menu, map and level 1 need before the
# first frame, but for the words; "start-CODE" a language's word pictures and voice
# lines of those screens (res/CODE/), of which the page fetches the shown language's
# with the start and the others later; "levelN" each later level's backgrounds,
# objects, names, titles and puzzle, fetched one by one once the first frame is up.
# The double-density copies of each ("start-2x", "start-CODE-2x", "levelN-2x") are
# fetched only on a screen that shows them. SOURCES.tsv
# stays out (the game never reads it). This build's picture library has no WebP, so the
# big WebP pictures in the 2x folders become PNG (of 256 colours where that looks the
# same); the small ones are drawn from their PNG of the same name.
stage="$build/stage"
rm -rf "$stage"
pack_of() {
  local rel="$1" name level="" pack=start
  name="$(basename "$rel")"
  if [[ "$name" =~ ^(Hb_Background|Hb_Theme|PuzzleItem|Puzzle)([0-9]+)(Part|Shadow|Guide)?[0-9]*\. ||
    "$name" =~ _Item([0-9]+)_Number[0-9]+\. ]]; then
    level="${BASH_REMATCH[2]:-${BASH_REMATCH[1]}}"
  fi
  if [ -n "$level" ] && [ "$level" -ge 2 ]; then
    pack="level$level"
  elif [[ "$rel" =~ ^([a-z][a-z])/ ]]; then
    pack="start-${BASH_REMATCH[1]}"
  fi
  if [[ "/$rel" == */2x/* ]]; then pack="$pack-2x"; fi
  echo "$pack"
}
(cd "$native/res" && find . -type f ! -name '*.webp' ! -name SOURCES.tsv) | LC_ALL=C sort | while IFS= read -r rel; do
  rel="${rel#./}"
  pack="$(pack_of "$rel")"
  mkdir -p "$stage/$pack/res/$(dirname "$rel")"
  cp "$native/res/$rel" "$stage/$pack/res/$rel"
done
sharp_png() {
  local rel="${1#./}" out kept
  out="$stage/$(pack_of "$rel")/res/${rel%.webp}.png"
  [ -f "$native/res/${rel%.webp}.png" ] && return 0
  mkdir -p "$(dirname "$out")"
  # Every one of the 256 colours, dithered, at the slowest and best speed: with fewer
  # (a target quality lets it stop at 90), a sky's gradient turns to bands.
  local quantise=(--quality=70-100 --speed 1 --floyd=1 --skip-if-larger)
  # Made once per picture: kept under the cache folder by the WebP's hash and the options.
  kept="$cache/sharp-png/$({ sha256sum <"$native/res/$rel"; echo "${quantise[*]}"; } | sha256sum | cut -c1-32).png"
  if [ ! -f "$kept" ]; then
    mkdir -p "$cache/sharp-png"
    convert "$native/res/$rel" -strip -define png:exclude-chunks=date,time "$kept.tmp.png" || return 1
    # 98 and 99: no smaller copy of that quality; the full-colour PNG stays.
    pngquant "${quantise[@]}" --force --output "$kept.tmp.png" "$kept.tmp.png" || {
      local status=$?
      [ "$status" -eq 98 ] || [ "$status" -eq 99 ] || return 1
    }
    mv "$kept.tmp.png" "$kept"
  fi
  cp "$kept" "$out"
}
export -f pack_of sharp_png
export stage native cache
# The big pictures only (backgrounds, map pages, splash and title screens): the small
# ones are drawn from their ordinary copies, as sharp as they need to be.
(cd "$native/res" && find . -path '*/2x/*' -name '*.webp' -size +30k) | LC_ALL=C sort |
  xargs -r -P "$jobs" -I{} bash -c 'sharp_png "$1"' _ {} || die "making the PNG copies of the 2x pictures failed"
packager="$(dirname "$(readlink -f "$(command -v emcc)")")/tools/file_packager.py"
[ -f "$packager" ] || packager=/usr/share/emscripten/tools/file_packager.py
for dir in "$stage"/*/; do
  pack="$(basename "$dir")"
  # Named by the bare file name: the package's loading id is then "datafile_<name>".
  (cd "$dist" && python3 "$packager" "$pack.data" --preload "$stage/$pack/res@/res" \
    --js-output="$pack.js" >"$stage/$pack.log" 2>&1) ||
    { cat "$stage/$pack.log" >&2; die "packing the $pack content failed"; }
  # The packager's random id becomes the data's own hash, so an unchanged rebuild
  # writes the same script.
  id="$(sha256sum "$dist/$pack.data" | cut -c1-32)"
  sed -i -E "s/\"package_uuid\": *\"[^\"]*\"/\"package_uuid\": \"$id\"/" "$dist/$pack.js"
done
rm -rf "$stage"

# The page, its icons (made without dates, so they too come out the same each time),
# the list of files and the service worker that keeps them.
cp web/page/index.html web/page/page.css web/page/loader.js web/page/manifest.webmanifest "$dist/"
icon_source="$native/res/MainChar.png"
[ -f "$icon_source" ] || icon_source="$native/res/SplashScreen.png"
for size in 192 512; do
  convert "$icon_source" -background '#8fd3ff' -gravity center -resize "$((size * 9 / 10))x$((size * 9 / 10))" \
    -extent "${size}x${size}" -strip -define png:exclude-chunks=date,time "$dist/icon-$size.png" ||
    die "making the icon failed (is imagemagick installed?)"
done
python3 tools/web_files.py "$dist" || die "listing the web files failed"
echo "build-web: ${dist#"$root"/}/ is ready ($(du -sh "$dist/hidden-objects.wasm" | cut -f1) program," \
  "$(du -sh "$dist/start.data" | cut -f1) before the first frame and up to $(du -sh "$(ls -S "$dist"/start-[a-z][a-z].data | head -1)" | cut -f1) of words in a language but English," \
  "$(du -shc "$dist"/level*.data | tail -1 | cut -f1) of levels after;" \
  "version $(sed -n 's/^const VERSION = "\(.*\)";/\1/p' "$dist/sw.js"))."
echo "build-web: serve it with: bash tools/serve-web.sh ${dist#"$root"/}"
