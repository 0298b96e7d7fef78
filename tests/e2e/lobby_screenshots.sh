#!/bin/sh
# Lobby screenshots, landscape and portrait:
#   tests/e2e/lobby_screenshots.sh BUILD_DIR OUT_DIR
# lobby-{landscape,portrait}.png: three coloured characters with their nicknames (the end-to-end
# lobby test under Xvfb with the first client in a window); lobby-settings-*, lobby-chat-* and
# lobby-customize-*: the room settings, the chat with three writers and the customisation screen
# with its colour grid and live picture (the GL screenshot test on SDL's offscreen driver).
set -e
build=${1:-build}
out=${2:-.}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for shape in landscape:1280x720 portrait:540x960; do
  name=${shape%%:*}
  size=${shape#*:}
  LOBBY_SCREENSHOT="$out/lobby-$name.png" LOBBY_SCREEN_SIZE="$size" SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/e2e/lobby_e2e_tests"
done
screens="$build/tests/src/screens/lobby/lobby_screenshot_tests"
[ -x "$screens" ] || { echo "no $screens: build the target lobby_screenshot_tests first" >&2; exit 2; }
# SDL's offscreen driver: no X server, and no desktop services that an X session's input
# methods would start (their allocations are not the game's).
env -u DISPLAY LOBBY_SCREENSHOT_DIR="$out" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen "$screens"
for name in settings chat customize; do
  for shape in landscape portrait; do
    [ -s "$out/lobby-$name-$shape.png" ] || { echo "missing $out/lobby-$name-$shape.png (no GL context?)" >&2; exit 1; }
  done
done
echo "written: $out/lobby-{landscape,portrait}.png $out/lobby-{settings,chat,customize}-{landscape,portrait}.png"
