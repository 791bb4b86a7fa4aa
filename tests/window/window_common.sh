# Shared by the window tests (sourced; it only defines functions): the X tools they
# need, a scratch folder with the game process cleaned up on exit, and a failure that
# shows what the game printed.

# Exits with a failure when a tool the window tests need is missing.
require_window_tools() {
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
  done
}

# Called with the script and its arguments (the game first): inside Xvfb (the last
# argument is --inside) it returns; outside, it skips (status 77) when the game is not
# built, and otherwise runs the script again inside a fresh Xvfb server.
run_inside_xvfb() {
  local script=$1
  shift
  [ "${!#}" = "--inside" ] && return 0
  if [ ! -x "$1" ]; then
    echo "SKIP: $1 is not built yet"
    exit 77
  fi
  require_window_tools
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$script" "$@" --inside
}

# Sets $work to a fresh folder; it and the game ($game, when set) go on exit. The
# game's cache folder (where it keeps the renderer answer) is in it, not the user's.
start_scratch() {
  work=$(mktemp -d)
  export XDG_CACHE_HOME="$work/cache"
  game=""
  trap cleanup EXIT
}

cleanup() {
  if [ -n "$game" ] && kill -0 "$game" 2>/dev/null; then kill -KILL "$game" 2>/dev/null; fi
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  echo "--- game output:"
  cat "$work/game.log" 2>/dev/null
  exit 1
}

# Screens recognised by screenshot. These use the caller's $game (the game's pid),
# $window (its X window), $compare (shot_compare), $refs (the reference pictures),
# $H (the window height), $out (where screenshots are kept) and $give_up (the
# $SECONDS by which every wait ends).

# Prints which reference the window looks like within LIMIT, or nothing.
shown=""
look() {
  local limit=$1
  kill -0 "$game" 2>/dev/null || fail "the game exited early"
  shown=""
  import -window "$window" "$work/now.png" 2>/dev/null || return 0
  local status=0
  shown=$("$compare" "$work/now.png" "$limit" "${refs[@]}" 2>"$work/compare.log") || status=$?
  [ "$status" -le 1 ] || { cat "$work/compare.log"; fail "cannot compare the screenshot with the references"; }
}

# Waits up to SECS seconds for the window to show REF within LIMIT; keeps the screenshot
# as OUT_DIR/window_NAME.png.
wait_for() {
  local ref=$1 limit=$2 secs=$3
  local deadline=$((SECONDS + secs))
  [ "$deadline" -le "$give_up" ] || deadline=$give_up
  while [ "$SECONDS" -lt "$deadline" ]; do
    look "$limit"
    if [ "$shown" = "$ref" ]; then
      cp "$work/now.png" "$out/window_$(basename "$ref")"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Clicks design point (X, Y) while the window shows FROM, until it shows TO.
click_until() {
  local x=$1 y=$2 from=$3 to=$4 limit=$5
  local px=$x py
  py=$(awk -v h="$H" -v y="$y" 'BEGIN { printf "%d", h - y }')
  for attempt in 1 2 3; do
    xdotool mousemove --window "$window" "$px" "$py" click 1 || fail "xdotool could not click"
    wait_for "$to" "$limit" 8 && return 0
    # Clicking again is safe only where the click plainly did not land.
    look "$limit"
    [ "$shown" = "$from" ] || break
    echo "note: click $attempt at ($x, $y) left the window on $(basename "$from")"
  done
  cp "$work/now.png" "$out/window_failed.png" 2>/dev/null
  tail -n 5 "$work/compare.log"
  fail "the click at ($x, $y) did not lead from $(basename "$from") to $(basename "$to")"
}
