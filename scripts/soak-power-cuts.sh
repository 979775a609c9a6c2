#!/usr/bin/env bash
# The power-cut stage (scripts/test.d/50-power-cuts.sh) on a longer workload,
# tests/power_cuts/soak-workload.scn: a cut before every one of its writes, on
# ext4, xfs and btrfs, N rounds (default 1; the cuts land a little
# differently each time, as the program's threads and the file systems'
# own work fall). DEDUVUVU_POWER_CUTS_ON=btrfs, say, cuts on fewer file
# systems. What each failing cut left is kept in build/ci/power-cuts/.
#
# scripts/soak-power-cuts.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/power-cuts.sh
power_cuts_run tests/power_cuts/soak-workload.scn "${1:-1}"
