#!/usr/bin/env bash
# The Windows program cross-built with mingw-w64, warnings as errors, and its
# tests run under Wine on a private Xvfb display.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/wine-session.sh

cmake --preset windows
cmake --build --preset windows -j 2

trap wine_session_stop EXIT
wine_session_start
# Under load Wine now and then fails to start a test program at all (no
# output, a failed exit); such a test gets one more run. A test that fails
# for a reason of its own fails both runs.
ctest --preset windows -j 2 --repeat until-pass:2
