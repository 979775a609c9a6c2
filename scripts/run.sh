#!/usr/bin/env bash
# Installs what is missing of what building and starting the program needs
# (scripts/packages/run.txt: no test tools), builds the program and starts its
# window in the current directory, where the program keeps its data folder
# "Vevuzo rovi".
#
#   scripts/run.sh          the desktop program (Qt)
#   scripts/run.sh --demo   no window: the scenario runner plays examples/demo.scn
#                           and prints each step and what the program showed
set -euo pipefail
start_dir=$PWD
cd "$(dirname "$0")/.."
root=$PWD

# The Qt program and the scenario runner, without the tests.
PRESET=desktop
program="$root/build/$PRESET/src/programs/linux_desktop/deduvuvu"

start_program() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here (DISPLAY and WAYLAND_DISPLAY are unset); to run the window on a virtual one: (cd \"$start_dir\" && xvfb-run -a \"$program\")" >&2
    exit 2
  fi
  cd "$start_dir"
  exec "$program"
}

play_demo() {
  echo "=== playing examples/demo.scn"
  exec "$root/build/$PRESET/tools/scenario/deduvuvu-scenario" --verbose examples/demo.scn
}

scripts/install-deps.sh run
cmake --preset "$PRESET"
cmake --build --preset "$PRESET" --target deduvuvu deduvuvu-scenario
if [ "${1:-}" = "--demo" ]; then
  play_demo
fi
start_program
