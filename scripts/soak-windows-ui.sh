#!/usr/bin/env bash
# Runs the Win32 window tests in N fresh Wine sessions (default 5), as the
# Windows test stage starts them, with no second run for any failure: the
# tests that use the system's real keyboard and mouse input first, then every
# other window test. Fails on the first failure, naming the session.
#
# scripts/soak-windows-ui.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/wine-session.sh

sessions=${1:-5}
cmake --preset windows >/dev/null
cmake --build --preset windows -j 2

# Real input: the system delivers it, so whether the window is in front and
# the cursor over it matters most in a session that has just started.
real_input='win32/end_to_end|DoubleClick|TabAndShiftTab'

trap wine_session_stop EXIT
for session in $(seq "$sessions"); do
  echo "=== session $session of $sessions"
  wine_session_start
  if ! ctest --preset windows -L window -R "$real_input" ||
     ! ctest --preset windows -L window -E "$real_input"; then
    echo "=== the window tests failed in fresh session $session of $sessions"
    exit 1
  fi
  wine_session_stop
done
echo "=== the window tests passed in $sessions fresh sessions, with no second runs"
