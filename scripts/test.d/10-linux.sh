#!/usr/bin/env bash
# The Linux build (logic, scenario runner, desktop program) and all its tests,
# warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"
