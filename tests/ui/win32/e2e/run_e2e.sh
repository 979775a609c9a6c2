#!/usr/bin/env bash
# The end-to-end check of the Windows program: the driver works the test
# build of the program under Wine while this script takes the screenshots it
# asks for. Runs inside the Wine session of scripts/test.d/30-windows.sh.
#
# run_e2e.sh WINE64 DRIVER PROGRAM SHOTDIR
set -euo pipefail
wine64=$1 driver=$2 program=$3 shots=$4

work=$(mktemp -d /tmp/deduvuvu-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
rm -f "$shots"/*.request "$shots"/*.done

windows_path() { local path=$1; echo "Z:${path//\//\\}"; }

"$wine64" "$driver" "$(windows_path "$program")" "$(windows_path "$work")" "$(windows_path "$shots")" &
driver_pid=$!
while kill -0 "$driver_pid" 2>/dev/null; do
  for request in "$shots"/*.request; do
    [ -e "$request" ] || continue
    name=$(basename "$request" .request)
    read -r x y width height < "$request"
    import -window root -crop "${width}x${height}+${x}+${y}" +repage "$shots/$name.png"
    rm -f "$request"
    touch "$shots/$name.done"
  done
  sleep 0.1
done
wait "$driver_pid"
