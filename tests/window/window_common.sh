# Shared by the window tests (sourced; it only defines functions): the X tools they
# need, a scratch folder with the game process cleaned up on exit, and a failure that
# shows what the game printed.

# Exits with a failure when a tool the window tests need is missing.
require_window_tools() {
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
  done
}

# Sets $work to a fresh folder; it and the game ($game, when set) go on exit.
start_scratch() {
  work=$(mktemp -d)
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
