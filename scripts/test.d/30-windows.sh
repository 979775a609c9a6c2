#!/usr/bin/env bash
# The Windows program cross-built with mingw-w64, warnings as errors, and its
# tests run under Wine on a private Xvfb display; the README's pictures of the
# Windows windows, refreshed from the end-to-end check's screenshots when the
# look has changed.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/wine-session.sh
source scripts/lib/wine-tests.sh
source scripts/lib/screenshots.sh

cmake --preset windows
cmake --build --preset windows -j 2

# What a Windows user unpacks: the program and the user's guide, nothing else.
packed=$(cmake -E tar tf build/windows/Deduvuvu.zip | LC_ALL=C sort | tr '\n' ' ')
if [ "$packed" != "Deduvuvu.exe README.txt " ]; then
  echo "Deduvuvu.zip should hold Deduvuvu.exe and README.txt; it holds: $packed"
  exit 1
fi
# The guide as Windows' editors show it: every line ends with CR LF.
unpacked=$(mktemp -d /tmp/deduvuvu-zip.XXXXXX)
zip="$PWD/build/windows/Deduvuvu.zip"
(cd "$unpacked" && cmake -E tar xf "$zip" README.txt)
bare_lines=$(LC_ALL=C grep -c -v $'\r$' "$unpacked/README.txt" || true)
last_byte=$(tail -c 1 "$unpacked/README.txt" | od -An -tx1 | tr -d ' ')
rm -rf "$unpacked"
if [ "$bare_lines" != 0 ] || [ "$last_byte" != 0a ]; then
  echo "README.txt in Deduvuvu.zip has $bare_lines lines without CR LF (last byte: $last_byte)"
  exit 1
fi

trap wine_session_stop EXIT
wine_session_start
# A test that Wine failed to start (no output at all) gets one more run, and
# the output says so; any other failure fails the stage at once.
wine_ctest build/windows --preset windows -j 2

# The Linux build's test against Wine runs here, in this stage's Wine prefix:
# Wine's attrib must see what the Linux program hid as SYSTEM and HIDDEN.
if [ -d build/ci ]; then
  WINE64="$WINE64" ctest --test-dir build/ci -L wine-peer --output-on-failure
fi

shots=build/windows/screenshots
refresh_screenshot "$shots/main-locked.png" docs/screenshots/windows-main-locked.png
refresh_screenshot "$shots/main.png" docs/screenshots/windows-main-unlocked.png
refresh_screenshot "$shots/help.png" docs/screenshots/windows-help.png
