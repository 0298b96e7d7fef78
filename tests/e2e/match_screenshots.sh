#!/bin/sh
# Match screenshots, landscape and portrait: the ship around the local player with the HUD, another
# player inside the light and a station in reach (highlighted, "Use" up), then the win screen with
# the winners on their stands, the task list, the wiring minigame half solved over the game, and
# the lights sabotage from a crewmate's view, and every task minigame part of the way played
# (minigame-ID.png):
#   tests/e2e/match_screenshots.sh BUILD_DIR OUT_DIR
# Runs the GL screenshot test under Xvfb when it is installed, else on SDL's offscreen driver.
set -e
build=${1:-build}
out=${2:-.}
mkdir -p "$out"
out=$(cd "$out" && pwd)
test_binary="$build/tests/src/screens/match_screenshot_tests"
[ -x "$test_binary" ] || { echo "no $test_binary: build the target match_screenshot_tests first" >&2; exit 2; }
if command -v xvfb-run >/dev/null 2>&1; then
  MATCH_SCREENSHOT_DIR="$out" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1280x24" "$test_binary"
else
  MATCH_SCREENSHOT_DIR="$out" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen "$test_binary"
fi
for name in match-landscape match-portrait match-win-landscape match-win-portrait tasks-list-landscape \
  wiring-half-landscape lights-out-landscape minigame-wiring minigame-code-lock minigame-three-in-a-row \
  minigame-colour-pairs minigame-temperature-control minigame-engine-positioning minigame-network-restart; do
  [ -s "$out/$name.png" ] || { echo "missing $out/$name.png (no GL context?)" >&2; exit 1; }
done
echo "written: $out/match-{landscape,portrait}.png $out/match-win-{landscape,portrait}.png" \
  "$out/tasks-list-landscape.png $out/wiring-half-landscape.png $out/lights-out-landscape.png $out/minigame-*.png"
