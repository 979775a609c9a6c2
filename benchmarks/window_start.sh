#!/usr/bin/env bash
# The window's start: the Qt program against the smallest Qt window of its
# kind (a password field and a list view, benchmarks/qt/window_start), each
# timed from exec to its window mapped on a virtual X display of its own,
# with its resident memory then; the two take turns, round after round.
#
#   benchmarks/window_start.sh [--rounds N] [--build DIR] [LABEL=PROGRAM...]
#
# Defaults: 40 rounds, the build in build/ci (the ci or linux preset builds
# the programs). Further programs given as LABEL=PROGRAM take their turns too
# (an older build of the program, say). No session bus is given to any: a
# desktop's would bring its accessibility bus into both alike.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=40
build=build/ci
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *=*) extra+=("$1"); shift ;;
    *) echo "usage: $0 [--rounds N] [--build DIR] [LABEL=PROGRAM...]" >&2; exit 2 ;;
  esac
done
build=$(realpath "$build")
bench=$build/benchmarks/qt/window_start/deduvuvu-window-start-bench
peer=$build/benchmarks/qt/window_start/deduvuvu-window-peer
program=$build/src/programs/linux_desktop/deduvuvu
for built in "$bench" "$peer" "$program"; do
  [ -x "$built" ] || { echo "not built: $built (cmake --build $build)" >&2; exit 2; }
done
programs=("peer=$peer" "program=$program")
for labelled in "${extra[@]}"; do programs+=("${labelled%%=*}=$(realpath "${labelled#*=}")"); done

work=$(mktemp -d /tmp/deduvuvu-window-start.XXXXXX)
display_pid=""
cleanup() {
  if [ -n "$display_pid" ]; then
    kill "$display_pid" 2>/dev/null || true
    wait "$display_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The display writes its number once it takes clients.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
display_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$display_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
number=$(head -n 1 "$work/display")
[ -n "$number" ] || { echo "Xvfb gave no display number" >&2; exit 1; }

mkdir -m 700 "$work/runtime" "$work/current"
echo "machine: $(nproc) cores available, load average $(cut -d' ' -f1-3 /proc/loadavg)"
# Each program starts in an empty folder of its own: the program's data
# folder is made only by a login, which never comes.
cd "$work/current"
env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY DISPLAY=":$number" QT_QPA_PLATFORM=xcb \
  XDG_RUNTIME_DIR="$work/runtime" "$bench" --rounds "$rounds" "${programs[@]}"
