#!/usr/bin/env bash
# Installs every Debian package the project needs to build, generate its content,
# run its tests and play. Safe to run again; needs root (or sudo).
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpugixml-dev zlib1g-dev
  # content generation (tools/)
  openclipart-svg tuxpaint-stamps-default tuxpaint-data fonts-comic-neue fonts-comfortaa espeak-ng festival festvox-us-slt-hts festvox-italp16k sox libsox-fmt-mp3
  lame fluidsynth fluid-soundfont-gm librsvg2-bin pngquant python3 python3-pil python3-cairo
  # tests in a real window, fuzzing, plots
  xvfb xauth xdotool x11-apps imagemagick clang libclang-rt-14-dev gnuplot-nox
  # the render tests' label font
  fonts-dejavu-core
  # the desktop package and its checks (cpack's shlibdeps, menu entry, metainfo, lintian)
  dpkg-dev desktop-file-utils appstream lintian
  # the web build (tools/build-web.sh) and its test in headless Chromium (tests/web)
  emscripten node-acorn chromium
)
# Node.js and npm for the web test; a machine may already have them from elsewhere.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then packages+=(nodejs npm); fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
