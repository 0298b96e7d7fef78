#!/bin/sh
# The ship during a match, from the master's window while its bot walks, landscape and portrait:
#   tests/e2e/ship_screenshots.sh BUILD_DIR OUT_DIR
# Runs the bot end-to-end test under Xvfb; writes ship-spawn-WxH.png and ship-electrical-WxH.png.
set -e
build=${1:-build}
out=$(cd "${2:-.}" 2>/dev/null || mkdir -p "${2:-.}"; cd "${2:-.}" && pwd)
for size in 960x540 540x960; do
  BOT_SCREENSHOT_DIR="$out" BOT_SCREEN_SIZE="$size" SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/e2e/bot_e2e_tests"
done
ls "$out"/ship-*.png
