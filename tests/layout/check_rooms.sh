#!/usr/bin/env bash
# The rooms' include rules, checked on the sources:
# - a screen folder (menu, levelmap, play, puzzle) includes no other screen folder;
# - the game folders (app and the screens) include no backend and no SDL header;
# - no engine file outside engine/sdl/ includes an SDL header.
# Prints every include that breaks a rule; exit status 1 when there is one.
set -u
root="${1:?usage: check_rooms.sh SOURCE_DIR}"
cd "$root" || exit 2
screens=(menu levelmap play puzzle)
broken=0

report() {
  echo "$1"
  broken=1
}

for screen in "${screens[@]}"; do
  for other in "${screens[@]}"; do
    [ "$other" = "$screen" ] && continue
    while IFS= read -r line; do
      report "$line: the $screen screen includes the $other screen (ask app/scene_router.h instead)"
    done < <(grep -Hn "^#include \"$other/" "$screen"/*.cpp "$screen"/*.h 2>/dev/null)
  done
done

for folder in app "${screens[@]}"; do
  while IFS= read -r line; do
    report "$line: the game includes a backend"
  done < <(grep -HnE '^#include [<"](SDL|engine/sdl/|engine/headless/)' "$folder"/*.cpp "$folder"/*.h 2>/dev/null)
done

while IFS= read -r line; do
  report "$line: SDL outside engine/sdl/"
done < <(grep -rHnE '^#include [<"]SDL' engine --include='*.cpp' --include='*.h' | grep -v '^engine/sdl/')

exit "$broken"
