#!/bin/sh
# Lobby screenshots with three coloured characters and their nicknames, landscape and portrait:
#   tests/e2e/lobby_screenshots.sh BUILD_DIR OUT_DIR
# Runs the end-to-end lobby test under Xvfb with the first client in a window.
set -e
build=${1:-build}
out=${2:-.}
mkdir -p "$out"
for shape in landscape:1280x720 portrait:540x960; do
  name=${shape%%:*}
  size=${shape#*:}
  LOBBY_SCREENSHOT="$out/lobby-$name.png" LOBBY_SCREEN_SIZE="$size" SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/e2e/lobby_e2e_tests"
done
echo "written: $out/lobby-landscape.png $out/lobby-portrait.png"
