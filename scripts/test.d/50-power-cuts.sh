#!/usr/bin/env bash
# Real power cuts: the scenario runner plays tests/power_cuts/workload.scn on
# small ext4, xfs and btrfs volumes on loop devices and is stopped before each
# of its writes in turn; the volume's image as it is at that moment is mounted
# and checked (scripts/lib/power-cuts.sh). Needs root; where there are no loop
# devices, or no mkfs for a file system, it says so and skips. About 45 s a
# file system. A longer workload: scripts/soak-power-cuts.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/power-cuts.sh
power_cuts_run tests/power_cuts/workload.scn
