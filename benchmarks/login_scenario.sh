#!/usr/bin/env bash
# Writes a scenario of N folders (a thousand to a sub-folder) listed as shown,
# which logs in: the step "key Enter" is the login, its list's load and its
# pass. For timing the login where Google Benchmark does not run (the Windows
# build under Wine) with the runner's --timings:
#   benchmarks/login_scenario.sh 20000 > login.scn
#   deduvuvu-scenario --timings login.scn | grep ' key'
set -euo pipefail
count=${1:?how many folders}

echo "mkdir \$DATA"
for ((i = 0; i < count; i++)); do
  echo "mkdir \$ROOT/targets/group$((i / 1000))/folder$i"
done
echo "writelist \$LIST 300"
for ((i = 0; i < count; i++)); do echo "| \$ROOT/targets/group$((i / 1000))/folder$i{FOLDER}"; done
echo "end"
echo "start"
echo "wait 3000"
echo "type secret"
echo "key Enter"
echo "expect state unlocked"
echo "expect selected 0"
