#!/usr/bin/env bash
# Records a window session under Xvfb (--record), clicked from outside with xdotool:
# play on the main menu, the page picture on the level map, level 1, then three finds.
# The window starts on a store an earlier run left (CompleteLevel 2). Each screen is
# recognised against the same screen rendered headless, as in window_play_test.sh.
# The recording is then replayed headless with the options its header names; the
# replay must show the same scenes in the same order, the same three finds and the
# store as the window found it.
# usage: window_record_test.sh HIDDEN_OBJECTS SHOT_COMPARE ASSETS_ROOT OUT_DIR
# OUT_DIR keeps the references, the window's screenshots, the recording and the replay.
set -uo pipefail
. "$(dirname "$0")/window_common.sh"

exe=$1
compare=$2
assets=$3
out=$4

if [ ! -d "$assets/res" ]; then
  echo "SKIP: no generated content in $assets/res (HO_BUILD_CONTENT is off)"
  exit 77
fi
run_inside_xvfb "$0" "$@"

readonly W=1024
readonly H=768
readonly give_up=$((SECONDS + 100))

start_scratch
rm -rf "$out"
mkdir -p "$out" || fail "cannot make $out"

# Level 1's first three objects, in the order the panel asks for them.
finds=("219.5 189" "812 198.5" "258.5 351")

cat >"$work/reference.txt" <<EOF
store CompleteLevel 2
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
shot found0
tap ${finds[0]}
wait 1.6
shot found1
tap ${finds[1]}
wait 1.6
shot found2
tap ${finds[2]}
wait 1.6
shot found3
EOF
"$exe" --headless --script "$work/reference.txt" --assets "$assets" --data-dir "$work/reference-data" \
  --window "${W}x${H}" --seed 1 --ads off --shots "$out" >"$work/reference.log" 2>&1 ||
  { cat "$work/reference.log"; fail "the headless reference run failed"; }
refs=()
for name in menu map levels found0 found1 found2 found3; do
  [ -f "$out/$name.png" ] || fail "the headless run wrote no $name.png"
  refs+=("$out/$name.png")
done

# The store an earlier run could have left.
echo "store CompleteLevel 2" | "$exe" --headless --script - --assets "$assets" --data-dir "$work/data" \
  >/dev/null 2>&1 || fail "cannot prepare the window's store"

recording="$out/session.txt"
# A fresh random seed, as a player's launch has; the recording names it.
SDL_AUDIODRIVER=dummy "$exe" --assets "$assets" --data-dir "$work/data" --window "${W}x${H}" \
  --record "$recording" >"$work/game.log" 2>&1 &
game=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Peek & Find!$" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared within 20 s"

wait_for "${refs[0]}" 8 20 || { tail -n 5 "$work/compare.log"; fail "the main menu did not appear"; }
click_until 767 255 "${refs[0]}" "${refs[1]}" 5
click_until 512 384 "${refs[1]}" "${refs[2]}" 5
click_until 295 509.5 "${refs[2]}" "${refs[3]}" 3
# A find shows in the panel; a click inside the find lock of the one before does
# nothing and is simply clicked again (the recording keeps it, and so does the replay).
for i in 0 1 2; do
  read -r x y <<<"${finds[$i]}"
  click_until "$x" "$y" "${refs[$((3 + i))]}" "${refs[$((4 + i))]}" 3
done

kill -TERM "$game"
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the game exited with status $status after closing"

[ -s "$recording" ] || fail "the window wrote no recording"
grep -qx "store CompleteLevel 2" "$recording" || fail "the recording does not start from the store it found"
[ "$(tail -n 1 "$recording")" = "state" ] || fail "the recording does not end with its state line"
replay_options=$(sed -n 's/^#   hidden-objects --headless \(--seed [0-9]* --window [0-9]*x[0-9]* --ads [a-z]*\) .*/\1/p' "$recording")
[ -n "$replay_options" ] || fail "the recording's header names no replay options"
logged_seed=$(sed -n 's/.*random seed \([0-9]*\) .*/\1/p' "$work/game.log" | head -n 1)
[[ -n "$logged_seed" && "$replay_options" == "--seed $logged_seed "* ]] ||
  fail "the recording names '$replay_options', the window launched with seed '$logged_seed'"

# shellcheck disable=SC2086 # the options are words on purpose
"$exe" --headless $replay_options --script "$recording" --assets "$assets" --data-dir "$work/replay-data" \
  --shots "$out" >"$out/replay.jsonl" 2>"$work/replay.err" ||
  { cat "$work/replay.err"; fail "the replay failed"; }

scenes=$(sed -n 's/.*"ev":"scene","name":"\([A-Za-z]*\)".*/\1/p' "$out/replay.jsonl" | tr '\n' ' ')
[ "$scenes" = "SplashScreen MainScreen LevelScreen PlayArea " ] ||
  fail "the replay ran the scenes '$scenes' instead of the window's SplashScreen MainScreen LevelScreen PlayArea"
taps=$(grep -c '"file":"ObjectTap.mp3"' "$out/replay.jsonl")
[ "$taps" -eq 3 ] || fail "the replay found $taps objects instead of the window's 3"
last_state=$(grep '"ev":"state"' "$out/replay.jsonl" | tail -n 1)
for field in '"scene":"PlayArea"' '"WhichLevel":1' '"Score":3' '"CompleteLevel":2'; do
  [[ "$last_state" == *"$field"* ]] || fail "the replay ended with $last_state, expected $field"
done
echo "PASS: recorded $(grep -c . "$recording") lines in the window (menu, map, level 1, three finds);" \
  "the headless replay ran the same scenes and found the same three objects"
