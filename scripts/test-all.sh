#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Each stage is a script under scripts/test.d, run in name order.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
for stage in scripts/test.d/*.sh; do
  echo "=== ${stage##*/}"
  bash "$stage"
done
echo "=== all stages passed"
