#!/usr/bin/env bash
# Plays from launch to the first level in a real window under Xvfb, clicking from
# outside the game with xdotool: play on the main menu, the page picture on the level
# map, level 1's button. Each screen is recognised by comparing a screenshot of the
# window with the same screen rendered headless by the same taps; a click is repeated
# only while the window still shows the screen it was meant for.
# usage: window_play_test.sh HIDDEN_OBJECTS SHOT_COMPARE ASSETS_ROOT OUT_DIR
# OUT_DIR keeps the references and the window's screenshots for a look afterwards.
set -uo pipefail
. "$(dirname "$0")/window_common.sh"

exe=$1
compare=$2
assets=$3
out=$4

if [ ! -d "$assets/res" ]; then
  # Placeholders look alike on every screen, so there is nothing to tell apart.
  echo "SKIP: no generated content in $assets/res (HO_BUILD_CONTENT is off)"
  exit 77
fi
run_inside_xvfb "$0" "$@"

readonly W=1024
readonly H=768

# CTest stops the run at 60 s; the test gives up before that and cleans up.
readonly give_up=$((SECONDS + 50))

start_scratch

rm -rf "$out"
mkdir -p "$out" || fail "cannot make $out"

# The references: the same taps on a fresh install, headless, on a surface the size
# of the window. Each shot is taken once its screen has settled.
cat >"$work/reference.txt" <<'EOF'
wait 1.6
shot menu
tap 767 255
wait 2.2
shot map
tap 512 384
wait 0.2
shot levels
tap 295 509.5
wait 2
shot play
EOF
"$exe" --headless --script "$work/reference.txt" --assets "$assets" --data-dir "$work/reference-data" \
  --window "${W}x${H}" --ads off --shots "$out" >"$work/reference.log" 2>&1 ||
  { cat "$work/reference.log"; fail "the headless reference run failed"; }
refs=("$out/menu.png" "$out/map.png" "$out/levels.png" "$out/play.png")
for r in "${refs[@]}"; do [ -f "$r" ] || fail "the headless run wrote no $r"; done

# No adverts, a fresh store, a fixed size: the screens are those of the references.
SDL_AUDIODRIVER=dummy "$exe" --assets "$assets" --data-dir "$work/data" --window "${W}x${H}" --ads off \
  >"$work/game.log" 2>&1 &
game=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Peek & Find!$" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared within 20 s"

# Limits, in mean difference per channel: the settled menu stays within 5.4 of its
# reference while the title and three buttons rock, its slide-in frames are 12 or more
# away. The other screens are still (0.2 to 0.4 here); at 3 the fade into play is over.
wait_for "${refs[0]}" 8 20 || { tail -n 5 "$work/compare.log"; fail "the main menu did not appear"; }
click_until 767 255 "${refs[0]}" "${refs[1]}" 5
click_until 512 384 "${refs[1]}" "${refs[2]}" 5
click_until 295 509.5 "${refs[2]}" "${refs[3]}" 3
tail -n 4 "$work/compare.log"

# SDL turns SIGTERM into a quit request, as closing the window does.
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the game exited with status $status after closing"
echo "PASS: clicked from the main menu through the level map into level 1; the window shows the play scene"
