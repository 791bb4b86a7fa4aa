#!/usr/bin/env bash
# The game in a window with the real mixer (SDL's dummy audio driver) and a bomb at the
# button sound's name: a sparse 100 GB file, a pipe with no writer, a ten-minute MP3 of
# a few hundred kilobytes. Each time the game plays on from the menu to the map and back,
# never stalls or crashes, and names the sound once in its log.
set -uo pipefail
. "$(dirname "$0")/window_common.sh"

exe=$1
compare=$2
assets=$3
out=$4

if [ ! -f "$assets/res/Tap Button.mp3" ]; then
  echo "SKIP: no generated content in $assets/res (HO_BUILD_CONTENT is off)"
  exit 77
fi
run_inside_xvfb "$0" "$@"
for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done

readonly W=1024
readonly H=768
readonly give_up=$((SECONDS + 100))

start_scratch
rm -rf "$out"
mkdir -p "$out" || fail "cannot make $out"

cat >"$work/reference.txt" <<'SCRIPT'
wait 1.6
shot menu
tap 767 255
wait 2.2
shot map
SCRIPT
"$exe" --headless --script "$work/reference.txt" --assets "$assets" --window "${W}x${H}" --ads off \
  --shots "$out" >"$work/reference.log" 2>&1 || { cat "$work/reference.log"; fail "the headless reference run failed"; }
refs=("$out/menu.png" "$out/map.png")

# The game's files as links, the button sound replaced by each bomb in turn.
abs_assets=$(cd "$assets" && pwd)
mkdir -p "$work/assets/res"
cp -as "$abs_assets/res/." "$work/assets/res/" || fail "cannot link the game's files"
sox -n -r 8000 -c 1 -t wav - trim 0 600 2>/dev/null | lame --quiet -b 8 - "$work/long.mp3" ||
  fail "cannot make the long MP3"

for bomb in sparse pipe long; do
  target="$work/assets/res/Tap Button.mp3"
  rm -f "$target"
  case $bomb in
    sparse) truncate -s 100G "$target" || fail "cannot make a sparse file" ;;
    pipe) mkfifo "$target" || fail "cannot make a pipe" ;;
    long) cp "$work/long.mp3" "$target" ;;
  esac
  SDL_AUDIODRIVER=dummy "$exe" --assets "$work/assets" --data-dir "$work/data-$bomb" --window "${W}x${H}" \
    --ads off >"$work/game.log" 2>&1 &
  game=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Peek & Find!$" 2>/dev/null | head -n 1)
  [ -n "$window" ] || fail "$bomb: no window appeared within 20 s"
  wait_for "${refs[0]}" 8 20 || fail "$bomb: the main menu did not appear"
  click_until 767 255 "${refs[0]}" "${refs[1]}" 5
  # The map's home button, the same sound again.
  click_until 68.5 606.5 "${refs[1]}" "${refs[0]}" 8
  kill -0 "$game" 2>/dev/null || fail "$bomb: the game died"
  kill -TERM "$game"
  status=0
  wait "$game" || status=$?
  game=""
  [ "$status" -eq 0 ] || fail "$bomb: the game exited with status $status"
  named=$(grep -c "Tap Button.mp3" "$work/game.log")
  [ "$named" -eq 1 ] || fail "$bomb: the sound was named $named times, not once"
  echo "ok: $bomb at the button sound's name: menu, map, menu; named once: $(grep "Tap Button.mp3" "$work/game.log")"
done
echo "PASS: three sound bombs under the real mixer, the game played on each time"
