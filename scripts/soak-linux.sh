#!/usr/bin/env bash
# Runs the whole Linux suite (the ci build) N times in a row (default 10),
# ctest -j2, with no second run for any failure; fails on the first failure,
# naming the round. Run it beside another build to see the suite under load.
#
# scripts/soak-linux.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-10}
cmake --preset ci >/dev/null
cmake --build --preset ci
for round in $(seq "$rounds"); do
  echo "=== round $round of $rounds"
  if ! ctest --preset ci -j 2 --output-on-failure; then
    echo "=== the Linux suite failed in round $round of $rounds"
    exit 1
  fi
done
echo "=== the Linux suite passed $rounds times in a row"
