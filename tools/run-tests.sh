#!/usr/bin/env bash
# Builds everything (generating res/ on the way) and runs the whole test suite.
#
# Usage:
#   tools/run-tests.sh [build-dir]                  normal build (default: build)
#   tools/run-tests.sh --sanitize [dir [from]]      AddressSanitizer + UndefinedBehaviorSanitizer
#                                                   build (default: build-asan), the whole suite
#                                                   with leak checks, then a short monkey run;
#                                                   res/ is copied from the normal build `from`
#                                                   (default: build) when it has one
#   tools/run-tests.sh --fuzz [dir [seconds]]       clang libFuzzer build (default: build-fuzz),
#                                                   each target for `seconds` (default: 20)
#   tools/run-tests.sh --web [dir [native]]         the web build (default: build-web) played in
#                                                   headless Chromium against the headless runner
#                                                   of the normal build `native` (default: build),
#                                                   then a family's visits over a slow link (a
#                                                   second build in dir-again must match the first)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

normal() {
  local build="${1:-build}"
  # Tests and benchmarks on even in a build the play command configured without them.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHO_BUILD_TESTS=ON -DHO_BUILD_BENCH=ON
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
}

sanitize() {
  local build="${1:-build-asan}" from="${2:-build}" content=ON
  # The generated content is the same in every build; reuse it when there is one.
  if [ -f "$from/res/CREDITS" ]; then
    content=OFF
    mkdir -p "$build"
    rm -rf "$build/res"
    cp -r "$from/res" "$build/res"
  fi
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DHO_SANITIZE=ON -DHO_BUILD_BENCH=OFF \
    -DHO_BUILD_CONTENT="$content"
  cmake --build "$build" -j "$jobs"

  local supp
  supp="$(pwd)/.ci/lsan.supp"
  export ASAN_OPTIONS=detect_leaks=1
  export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The real-window tests run without leak checks: their remaining reports come from
  # the X client libraries SDL loads and unloads itself, which LeakSanitizer cannot name.
  ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^window\.'
  ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$build" --output-on-failure -R '^window\.'
  "$build/ho-monkey" --seeds 1-2 --events 20000
}

fuzz() {
  local build="${1:-build-fuzz}" seconds="${2:-20}"
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHO_FUZZ=ON \
    -DHO_SANITIZE=ON -DHO_BUILD_TESTS=OFF -DHO_BUILD_BENCH=OFF -DHO_BUILD_CONTENT=OFF
  cmake --build "$build" -j "$jobs" --target fuzz_particle_config fuzz_store_file fuzz_script_parser
  local work
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' RETURN
  for target in particle_config store_file script_parser; do
    # New inputs go to a scratch copy; the committed seeds stay as they are.
    cp -r "fuzz/corpus/$target" "$work/$target"
    echo "fuzz_$target, $seconds s:"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$target-" "$work/$target" 2>&1 | grep -E '^(stat::number_of_executed_units|Done|==)' || true
    if ls "$work/$target"-* >/dev/null 2>&1; then
      echo "fuzz_$target found an input that breaks it:" "$work/$target"-*
      cp "$work/$target"-* "$build/" 2>/dev/null || true
      return 1
    fi
  done
}

web() {
  local build="${1:-build-web}" native="${2:-build}"
  [ -x "$native/hidden-objects" ] || normal "$native"
  HO_NATIVE_BUILD="$native" bash tools/build-web.sh "$build"
  # The same sources built again elsewhere must give the same files and version.
  HO_NATIVE_BUILD="$native" bash tools/build-web.sh "$build-again"
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  node tests/web/play_in_browser.mjs --web "$build/dist" --exe "$native/hidden-objects"
  node tests/web/family_visits.mjs --web "$build/dist" --rebuilt "$build-again/dist"
}

case "${1:-}" in
  --sanitize) shift; sanitize "$@" ;;
  --web) shift; web "$@" ;;
  --fuzz) shift; fuzz "$@" ;;
  *) normal "$@" ;;
esac
