#!/usr/bin/env bash
# check_rooms.sh on a small tree of its own: clean, it passes; each planted include
# that breaks a rule, alone, makes it fail and name the file.
set -u
checker="$(cd "$(dirname "$0")" && pwd)/check_rooms.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0

make_tree() {
  rm -rf "$tree"/*
  mkdir -p "$tree"/{app,game,host,desktop,web,engine/core,engine/sdl,menu,settings,album}
  echo '#include "engine/node.h"' >"$tree/app/globals.cpp"
  echo '#include "app/scene_router.h"' >"$tree/game/scene_router.cpp"
  echo '#include "menu/main_screen.h"' >>"$tree/game/scene_router.cpp"
  echo '#include "app/globals.h"' >"$tree/menu/main_screen.cpp"
  echo '#include "app/scene_router.h"' >"$tree/settings/settings_screen.cpp"
  echo '#include "app/globals.h"' >"$tree/album/album_screen.cpp"
  echo '#include "game/game_app.h"' >"$tree/host/window_loop.cpp"
  echo '#include "host/window_loop.h"' >"$tree/web/main.cpp"
  echo '#include "host/window_loop.h"' >"$tree/desktop/main.cpp"
  echo '#include "desktop/options.h"' >>"$tree/desktop/main.cpp"
  echo '#include <SDL.h>' >"$tree/engine/sdl/window.cpp"
  echo '#include "engine/scene_graph_host.h"' >"$tree/engine/core/node.cpp"
}

expect() {  # expect STATUS FILE LINE: plants LINE in FILE of a clean tree
  make_tree
  [ -n "$2" ] && echo "$3" >>"$tree/$2"
  out=$(bash "$checker" "$tree")
  status=$?
  if [ "$status" -ne "$1" ] || { [ "$1" -ne 0 ] && ! grep -q "^$2:" <<<"$out"; }; then
    echo "planting '$3' in '$2': status $status, expected $1; output: $out"
    failed=1
  fi
}

expect 0 "" ""
expect 1 settings/settings_screen.cpp '#include "menu/main_screen.h"'
expect 1 album/album_screen.cpp '#include "menu/main_screen.h"'
expect 1 menu/main_screen.cpp '#include "album/album_screen.h"'
expect 1 menu/main_screen.cpp '#include "game/splash_screen.h"'
expect 1 app/globals.cpp '#include "settings/settings_screen.h"'
expect 1 app/globals.cpp '#include "game/game_app.h"'
expect 1 game/scene_router.cpp '#include "host/notice_overlay.h"'
expect 1 host/window_loop.cpp '#include "desktop/house_ads.h"'
expect 1 web/main.cpp '#include "desktop/desktop_bridge.h"'
expect 1 album/album_screen.cpp '#include <SDL.h>'
expect 1 game/game_app.cpp '#include "engine/sdl/window_renderer.h"'
expect 1 engine/core/node.cpp '#include <SDL.h>'
expect 1 engine/core/node.cpp '#include "engine/director.h"'
exit "$failed"
