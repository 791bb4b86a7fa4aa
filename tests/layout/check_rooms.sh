#!/usr/bin/env bash
# The rooms' include rules, checked on the sources:
# - a screen folder includes no other screen folder and nothing above the screens
#   (game/, host/, desktop/, web/); the screen folders are every top folder with C++
#   sources that is not one of the other rooms, so a new screen is checked from the start;
# - app/ (the floor under the screens) includes no screen and nothing above them;
# - game/ includes no host; host/ includes no single host (desktop/, web/);
# - web/ never includes desktop/ (what both need lives in host/);
# - the game folders (app, game and the screens) include no backend and no SDL header;
# - no engine file outside engine/sdl/ includes an SDL header;
# - the engine's core (nodes, actions) includes no director header: it reaches its host
#   through engine/scene_graph_host.h.
# Prints every include that breaks a rule; exit status 1 when there is one.
set -u
root="${1:?usage: check_rooms.sh SOURCE_DIR}"
cd "$root" || exit 2
not_screens=" app game host desktop web engine tests bench fuzz tools cmake docs res "
screens=()
for dir in */; do
  dir=${dir%/}
  case "$not_screens" in *" $dir "*) continue ;; esac
  case "$dir" in build*) continue ;; esac
  compgen -G "$dir/*.cpp" >/dev/null || compgen -G "$dir/*.h" >/dev/null || continue
  screens+=("$dir")
done
broken=0

report() {
  echo "$1"
  broken=1
}

# includes FOLDER PATTERN: every '#include "..."' line of FOLDER's sources whose path
# matches the extended regular expression PATTERN (file:line:text).
includes() {
  grep -HnE "^#include \"($2)" "$1"/*.cpp "$1"/*.h 2>/dev/null
}

above_screens="game/|host/|desktop/|web/"
screen_pattern=$(IFS='|'; echo "${screens[*]/%//}")

for screen in "${screens[@]}"; do
  for other in "${screens[@]}"; do
    [ "$other" = "$screen" ] && continue
    while IFS= read -r line; do
      report "$line: the $screen screen includes the $other screen (ask app/scene_router.h instead)"
    done < <(includes "$screen" "$other/")
  done
  while IFS= read -r line; do
    report "$line: the $screen screen includes a room above the screens"
  done < <(includes "$screen" "$above_screens")
done

while IFS= read -r line; do
  report "$line: app/ is the floor under the screens and includes none of them, nor what stands above them"
done < <(includes app "$screen_pattern|$above_screens")

while IFS= read -r line; do
  report "$line: game/ includes a host"
done < <(includes game "host/|desktop/|web/")

while IFS= read -r line; do
  report "$line: host/ is what the hosts share and includes neither of them"
done < <(includes host "desktop/|web/")

while IFS= read -r line; do
  report "$line: web/ includes desktop/ (move what both need to host/)"
done < <(includes web "desktop/")

for folder in app game "${screens[@]}"; do
  while IFS= read -r line; do
    report "$line: the game includes a backend"
  done < <(grep -HnE '^#include [<"](SDL|engine/sdl/|engine/headless/)' "$folder"/*.cpp "$folder"/*.h 2>/dev/null)
done

while IFS= read -r line; do
  report "$line: SDL outside engine/sdl/"
done < <(grep -rHnE '^#include [<"]SDL' engine --include='*.cpp' --include='*.h' | grep -v '^engine/sdl/')

while IFS= read -r line; do
  report "$line: the scene graph calls up into the director (use engine/scene_graph_host.h)"
done < <(grep -rHnE '^#include "engine/director\.h"' engine/core engine/actions --include='*.cpp' --include='*.h' 2>/dev/null)

if [ "${#screens[@]}" -eq 0 ]; then
  report "no screen folders found under $root"
fi
exit "$broken"
