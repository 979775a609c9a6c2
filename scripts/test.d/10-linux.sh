#!/usr/bin/env bash
# The formatting check, the Linux build (logic, scenario runner, desktop program) and all its tests,
# warnings as errors; the README's pictures of the Linux windows, refreshed
# from the tests' screenshots when the look has changed.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/screenshots.sh
scripts/check-format.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"

shots=build/ci/tests/ui/qt/screenshots
refresh_screenshot "$shots/main-window-locked.png" docs/screenshots/linux-main-locked.png
refresh_screenshot "$shots/main-window-unlocked.png" docs/screenshots/linux-main-unlocked.png
refresh_screenshot "$shots/help-window.png" docs/screenshots/linux-help.png
