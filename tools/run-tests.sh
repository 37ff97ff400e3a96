#!/usr/bin/env bash
# Sets everything up, then runs every test in the normal build and in the
# AddressSanitizer + UndefinedBehaviorSanitizer build, Rookfall's check and
# Lumivane's handed-window check on a virtual X display, and the sound and
# music tests once more under ThreadSanitizer. Each build's tests keep
# their settings in that build's folder (set by the build's test
# environment), and work on copies of its runtime data: last, each build's
# runtime folder (bin/) is checked to be as the build made it. The
# sanitizer passes build only what their tests run; the normal build builds
# everything.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
# Network discovery never leaves this machine during tests.
export JENTRA_DISCOVERY_HOSTS=127.0.0.1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
# The layers name only what lies below them: checked from the include lines,
# before anything is built.
echo "=== include check ==="
if ! tools/check-includes.sh; then
  status=1
fi

run_tests() {
  echo "=== tests in $1 ==="
  local dir=$1
  shift
  if ! ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 "$@"; then
    status=1
  fi
}

# What a build's runtime folder holds: each entry's type and name, each
# file's size, and a digest of each file's bytes.
listings=$(mktemp -d /tmp/run-tests.XXXXXX)
trap 'rm -rf "$listings"' EXIT
runtime_listing() {
  (cd "$1/bin" &&
     { find . -type f -printf 'f %P %s\n'; find . ! -type f -printf '%y %P\n'; } | LC_ALL=C sort &&
     find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha1sum)
}
remember_runtime() {
  runtime_listing "$1" > "$listings/$1"
}
# A test that converted, deleted or added a file there would change what a
# user of the build meets (Lumivane's first start, Rookfall's pictures).
check_runtime() {
  if ! runtime_listing "$1" | diff "$listings/$1" - > "$listings/$1.diff"; then
    echo "FAIL: the tests changed $1/bin (< as the build made it, > after the tests):" >&2
    grep '^[<>]' "$listings/$1.diff" >&2
    status=1
  fi
}

tools/setup.sh
tools/setup.sh --asan --target test_programs
remember_runtime build
remember_runtime build-asan

run_tests build
run_tests build-asan

# Rookfall as a player starts it, on a virtual X display: the main menu over
# the board in the game's own screenshot, and the screensaver playing itself.
echo "=== Rookfall on a virtual display ==="
if ! tests/chess/game/check_rookfall.sh build; then
  status=1
fi
# Lumivane drawing into a window another program hands it (as the desktop
# and as a screensaver hack) for a minute each, resized half way, then ended
# by SIGTERM, on a virtual X display (run by hand, it watches two minutes).
echo "=== Lumivane in a handed window on a virtual display ==="
if ! tests/desktop/display/check_handed_window.sh build 60; then
  status=1
fi
# The sound and music tests run a third time under ThreadSanitizer: the music
# thread shares state with the main thread. Only the two programs that hold
# them are built; the data they read is written by the normal build's data
# builder, so the libraries of the data builder stay out of this pass.
tools/setup.sh --tsan --target jentra_tests --target platform_tests --target runtime_data \
  -DJENTRA_DATABUILDER="$root/build/tool-bin/databuilder"
remember_runtime build-tsan
run_tests build-tsan -R '^(Music|Audio|Sound|Mp3|WaveWriter|Adpcm|Riff)'

echo "=== the runtime folders as the builds made them"
for dir in build build-asan build-tsan; do
  check_runtime "$dir"
done
exit $status
