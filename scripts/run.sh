#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
#
# For now the program runs in its headless build: the scenario runner plays
# examples/demo.scn and prints each step and what the program showed. Once the
# desktop program is built, start_program becomes that program's start and
# PRESET becomes "linux"; nothing else here changes.
set -euo pipefail
cd "$(dirname "$0")/.."

PRESET=headless

start_program() {
  local runner="build/$PRESET/tools/scenario/deduvuvu-scenario"
  echo "=== playing examples/demo.scn"
  exec "$runner" --verbose examples/demo.scn
}

scripts/install-deps.sh
cmake --preset "$PRESET"
cmake --build --preset "$PRESET"
start_program
