#!/usr/bin/env bash
# Full screen keeps the game's 4:3 shape: F11 in a 1280 x 1024 screen gives a 1280 x 960
# picture between black bars above and below (no stretching), and a second F11 brings
# back the window of exactly the size asked for with --window. A click on a bar reaches
# nothing; a press on the picture dragged onto a bar ends on the picture's edge (the
# recording, --record, holds what reached the game).
# usage: window_fullscreen_test.sh HIDDEN_OBJECTS ASSETS_ROOT
set -uo pipefail
. "$(dirname "$0")/window_common.sh"

exe=$1
assets=$2

run_inside_xvfb "$0" "$@"

start_scratch
SDL_AUDIODRIVER=dummy "$exe" --assets "$assets" --data-dir "$work/data" --window 1024x768 --ads off \
  --record "$work/session.txt" >"$work/game.log" 2>&1 &
game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Peek & Find!" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared within 20 s"

# Mean brightness (0..1) of a part of the screen: WxH+X+Y.
brightness() { convert "$work/screen.png" -crop "$1" +repage -colorspace Gray -format '%[fx:mean]' info:; }
dark() { awk -v b="$1" 'BEGIN { exit !(b < 0.01) }'; }

# Xvfb has no window manager to move a full-screen window to the corner: it starts there.
xdotool windowmove "$window" 0 0
sleep 2
xdotool key --window "$window" F11 || fail "xdotool could not press F11"
full=0
for _ in $(seq 1 30); do
  sleep 0.3
  import -window root "$work/screen.png" 2>/dev/null || continue
  top=$(brightness 1280x30+0+0)
  bottom=$(brightness 1280x30+0+994)
  middle=$(brightness 1280x900+0+62)
  if dark "$top" && dark "$bottom" && ! dark "$middle"; then full=1; break; fi
done
[ "$full" -eq 1 ] || fail "in full screen the picture is not 4:3 between bars (top $top, bottom $bottom, middle $middle)"
# The picture reaches the sides: nothing dark at its left and right edges' middles.
edges=$(brightness 8x400+0+300)
dark "$edges" && fail "the full-screen picture does not reach the screen's sides ($edges)"

# The top bar is y 0 to 31; the picture starts at 32.
xdotool mousemove 640 12 click 1 || fail "xdotool could not click"
sleep 0.3
xdotool mousemove 640 500 mousedown 1 mousemove 640 300 mousemove 640 6 mouseup 1 || fail "xdotool could not drag"
sleep 0.5

xdotool key --window "$window" F11 || fail "xdotool could not press F11"
size=""
for _ in $(seq 1 30); do
  sleep 0.3
  size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')
  [ "$size" = "1024x768" ] && break
done
[ "$size" = "1024x768" ] || fail "after full screen the window is $size, not the 1024x768 asked for"
kill -TERM "$game"
wait "$game" 2>/dev/null
game=""
downs=$(grep -c '^down ' "$work/session.txt")
[ "$downs" -eq 1 ] || fail "$downs presses reached the game, not the one on the picture: $(grep -E '^(down|up) ' "$work/session.txt" | tr '\n' ';')"
# The canvas's y grows upwards: its top edge is 768 (less a pixel's part).
last_up=$(grep '^up ' "$work/session.txt" | tail -n 1)
awk -v y="$(echo "$last_up" | cut -d' ' -f3)" 'BEGIN { exit !(y >= 767 && y <= 768) }' ||
  fail "the drag onto the bar did not end on the picture's top edge: '$last_up'"
echo "PASS: full screen kept the 4:3 shape between bars, a click on a bar reached nothing and a drag onto" \
  "it ended on the picture's edge; the window came back at 1024x768"
