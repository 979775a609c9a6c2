# Sourced by the test stages: the README's pictures of the windows, taken by
# the tests from the real windows, kept under docs/screenshots.
#
# refresh_screenshot SHOT KEPT: puts the test's picture SHOT in place of KEPT
# when the look has changed: when KEPT is missing, differs in size, or more
# than a blinking caret's worth of pixels differ. The copy carries no time
# stamps, so an unchanged look leaves the file alone.
refresh_screenshot() {
  local shot=$1 kept=$2 differing
  if [ ! -f "$shot" ]; then
    echo "no screenshot $shot"
    return 1
  fi
  if [ -f "$kept" ]; then
    differing=$(compare -metric AE -fuzz 8% "$shot" "$kept" null: 2>&1 >/dev/null) || true
    if [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le 60 ]; then return 0; fi
  fi
  mkdir -p "$(dirname "$kept")"
  convert "$shot" -strip "$kept"
  echo "screenshot refreshed: $kept"
}
