#!/usr/bin/env bash
# The Windows login beside its floor, under Wine: the Windows build's
# benchmark program (benchmarks/windows/) in a throw-away Wine session, on N
# hidden folders (default 20,000), R interleaved repetitions (default 5).
# docs/performance.md keeps its figures.
#
# scripts/bench-windows-login.sh [N] [R]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/wine-session.sh

folders=${1:-20000}
repetitions=${2:-5}
cmake --preset windows >/dev/null
cmake --build --preset windows -j 2 --target deduvuvu-windows-login-bench

trap wine_session_stop EXIT
wine_session_start
"$WINE64" build/windows/benchmarks/windows/deduvuvu-windows-login-bench.exe \
  --folders "$folders" --repetitions "$repetitions"
