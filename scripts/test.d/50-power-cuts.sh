#!/usr/bin/env bash
# Real power cuts: the scenario runner plays tests/power_cuts/workload.scn on
# small ext4, xfs and btrfs volumes on loop devices and is stopped before each
# of its writes in turn; the volume's image as it is at that moment is mounted
# and checked (scripts/lib/power-cuts.sh). Needs root; where there are no
# loop devices, or no mkfs for a file system, it says so and skips.
# A longer workload: scripts/soak-power-cuts.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/power-cuts.sh

if missing=$(power_cuts_missing) && [ -n "$missing" ]; then
  echo "skip power cuts: $missing"
  exit 0
fi

cmake --preset ci >/dev/null
cmake --build --preset ci --target deduvuvu-scenario deduvuvu-power-cut-check deduvuvu-stop-before-write

trap power_cuts_stop EXIT
power_cuts_start
# DEDUVUVU_POWER_CUTS_ON=btrfs, say, cuts on fewer file systems.
for fs in ${DEDUVUVU_POWER_CUTS_ON:-ext4 xfs btrfs}; do
  power_cuts_sweep "$fs" tests/power_cuts/workload.scn
done
if [ "$power_cuts_failures" -ne 0 ]; then
  echo "$power_cuts_failures power cuts failed; what each left: $power_cuts_findings/"
  exit 1
fi
