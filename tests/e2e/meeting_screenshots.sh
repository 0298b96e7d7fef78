#!/bin/sh
# Meeting screenshots in a real match: the emergency button (landscape and portrait, and shut
# during the cooldown), the vote
# screen while voting and after the result (both orientations), the ejection card, a ghost's view
# of the ship and a ghost's vote screen:
#   tests/e2e/meeting_screenshots.sh BUILD_DIR OUT_DIR
# Runs the GL screenshot test under Xvfb when it is installed, else on SDL's offscreen driver.
set -e
build=${1:-build}
out=${2:-.}
mkdir -p "$out"
out=$(cd "$out" && pwd)
test_binary="$build/tests/src/screens/meeting_screenshot_tests"
[ -x "$test_binary" ] || { echo "no $test_binary: build the target meeting_screenshot_tests first" >&2; exit 2; }
if command -v xvfb-run >/dev/null 2>&1; then
  MATCH_SCREENSHOT_DIR="$out" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1280x24" "$test_binary"
else
  MATCH_SCREENSHOT_DIR="$out" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen "$test_binary"
fi
names="emergency-landscape emergency-portrait emergency-cooldown-landscape vote-voting-landscape vote-result-landscape ejection-landscape
  vote-voting-portrait vote-result-portrait ghost-landscape vote-ghost-landscape"
for name in $names; do
  [ -s "$out/$name.png" ] || { echo "missing $out/$name.png (no GL context?)" >&2; exit 1; }
done
echo "written:" $(for name in $names; do printf '%s ' "$out/$name.png"; done)
