#!/bin/sh
# Screenshots of every front-door screen, landscape and portrait: consent, the play page, the
# settings tabs (sound, profile, the language list, about), a refused code on the friends page and
# the lobby with its room code:
#   tests/e2e/frontdoor_screenshots.sh BUILD_DIR OUT_DIR
# Runs the front-door end-to-end test under Xvfb with real windows; files are
# OUT_DIR/<orientation>/frontdoor-<screen>.png.
set -e
build=${1:-build}
out=${2:-.}
for shape in landscape:1280x720 portrait:540x960; do
  name=${shape%%:*}
  size=${shape#*:}
  mkdir -p "$out/$name"
  dir=$(cd "$out/$name" && pwd)
  FRONTDOOR_SCREENSHOTS="$dir" FRONTDOOR_SCREEN_SIZE="$size" SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/e2e/frontdoor_e2e_tests"
done
ls "$out"/landscape "$out"/portrait
