#!/usr/bin/env bash
# Writes a scenario of N hidden folders listed as hidden, for timing the login
# with the scenario runner where Google Benchmark does not run (the Windows
# build under Wine). With --setup-only the scenario stops before the login, so
# that the login's own time is the difference between the two runs:
#   benchmarks/login_scenario.sh 5000 > login.scn
#   benchmarks/login_scenario.sh 5000 --setup-only > setup.scn
#   time deduvuvu-scenario setup.scn; time deduvuvu-scenario login.scn
set -euo pipefail
count=${1:?how many folders}
setup_only=${2:-}

echo "mkdir \$DATA"
for ((i = 0; i < count; i++)); do
  echo "mkdir \$ROOT/targets/group$((i / 1000))/folder$i"
  echo "setattr \$ROOT/targets/group$((i / 1000))/folder$i 0x06"
done
echo "writelist \$LIST 300"
for ((i = 0; i < count; i++)); do echo "| \$ROOT/targets/group$((i / 1000))/folder$i{FOLDER-HIDDEN}"; done
echo "end"
echo "start"
echo "wait 3000"
[ "$setup_only" = "--setup-only" ] && exit 0
echo "type secret"
echo "key Enter"
echo "expect state unlocked"
echo "expect selected 0"
