#!/usr/bin/env bash
# Plays the randomized model test (power cuts included) from N fresh seeds
# (default 20), 5000 steps each, on the ci build; fails on the first failure, which it prints cut down
# to a short sequence with its seed (replay it with --seed).
#
# scripts/soak-model.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
cmake --preset ci >/dev/null
cmake --build --preset ci --target deduvuvu-model-test
for run in $(seq "$runs"); do
  echo "=== run $run of $runs"
  build/ci/tests/model/deduvuvu-model-test --steps 5000
done
echo "=== the model test passed from $runs fresh seeds"
