#!/usr/bin/env bash
# Installs the Debian packages one set of the project's work needs, with apt-get
# (through sudo when not run as root). Safe to run again: it installs only what is
# missing.
#
# usage: tools/install-deps.sh [SET...]      (default: play)
#   play   build the game, play it, install it or build its Debian packages
#   web    play, and the browser build (tools/build-web.sh) and its browser test
#   test   web, and everything the tests, benchmarks and fuzzing need (.ci/run)
set -euo pipefail

# One package a line in each set, so additions merge cleanly.
play=(
  # build
  cmake
  g++
  make
  pkg-config
  libsdl2-dev
  libsdl2-image-dev
  libsdl2-ttf-dev
  libsdl2-mixer-dev
  libpugixml-dev
  zlib1g-dev
  # content generation (tools/) and the install's icons
  openclipart-svg
  tuxpaint-stamps-default
  tuxpaint-data
  fonts-comic-neue
  fonts-comfortaa
  espeak-ng
  festival
  festvox-us-slt-hts
  festvox-italp16k
  sox
  libsox-fmt-mp3
  lame
  fluidsynth
  fluid-soundfont-gm
  librsvg2-bin
  pngquant
  python3
  python3-pil
  python3-cairo
  python3-numpy
  # the Debian packages (cmake --build build --target deb: dpkg-buildflags, shlibdeps,
  # and file, with which cpack tells the executables)
  dpkg-dev
  file
)

web=(
  # tools/build-web.sh: emscripten, and Debian's source packages of the libraries
  emscripten
  dpkg-dev
  # the PNG copies of the double-density pictures (from their WebP copies)
  imagemagick
  # its test in headless Chromium (tests/web)
  node-acorn
  chromium
)

test=(
  # unit tests and benchmarks
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  # tests in a real window (xprop: its class and icon), picture checks, plots
  xvfb
  xauth
  xdotool
  x11-apps
  x11-utils
  imagemagick
  gnuplot-nox
  # the render tests' label font
  fonts-dejavu-core
  # the packages and their checks (build flags, shlibdeps, menu entry, metainfo,
  # lintian, the copyright file's format)
  dpkg-dev
  desktop-file-utils
  appstream
  lintian
  python3-debian
  # fuzzing
  clang
  libclang-rt-14-dev
)

die() {
  echo "install-deps.sh: $*" >&2
  exit 1
}

sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(play)
packages=()
for set in "${sets[@]}"; do
  case "$set" in
    play) packages+=("${play[@]}") ;;
    web) packages+=("${play[@]}" "${web[@]}") ;;
    test) packages+=("${play[@]}" "${web[@]}" "${test[@]}") ;;
    -h | --help)
      sed -n '2,10s/^# \{0,1\}//p' "$0"
      exit 0
      ;;
    *) die "unknown set '$set' (the sets are play, web and test)" ;;
  esac
done
# Node.js and npm for the browser test; a machine may already have them from elsewhere.
if [[ " ${sets[*]} " == *" web "* || " ${sets[*]} " == *" test "* ]]; then
  command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps.sh: every package of '${sets[*]}' is installed"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null ||
    die "installing ${#missing[@]} packages needs root, and sudo is not installed: run it as root, or install sudo (as root: apt-get install sudo) and let this user use it"
  sudo_cmd=(sudo)
fi
echo "install-deps.sh: installing ${#missing[@]} packages for '${sets[*]}'"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
