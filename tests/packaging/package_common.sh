# Shared by the package tests (sourced; it only defines functions).

# Exits with a failure when a tool the package tests need is missing.
require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
  done
}

fail() {
  echo "FAIL: $*"
  exit 1
}

# Plays SCRIPT with the executable EXE headless from an empty folder, on a fresh store
# and with no --assets, so res/ must come from the installed data directory. The
# trace goes to OUT; a run that fails or reports an error fails the test.
play_installed() {
  local exe=$1 script=$2 out=$3 scratch=$4
  mkdir -p "$scratch/cwd" "$scratch/data"
  (cd "$scratch/cwd" && "$exe" --headless --data-dir "$scratch/data" --script "$script") \
    >"$out" 2>"$scratch/play.err" || { cat "$scratch/play.err"; fail "$exe did not play $script"; }
  if grep -q '"ev":"error"' "$out"; then
    grep '"ev":"error"' "$out" | head -n 5
    fail "the installed game reported errors"
  fi
}

# Prints the scene names of a trace, one line.
scenes_of() {
  sed -n 's/.*"ev":"scene","name":"\([A-Za-z]*\)".*/\1/p' "$1" | tr '\n' ' '
}
