#!/usr/bin/env bash
# The end-to-end check of the Windows program: the driver works the program
# under Wine while this script does what only the X server's side can: it
# takes the screenshots the driver asks for, and makes the drops it asks for
# as a Linux file manager makes them (XDND), which Wine turns into the
# WM_DROPFILES the program gets. Runs inside the Wine session of
# scripts/test.d/30-windows.sh.
#
# run_e2e.sh WINE64 DRIVER PROGRAM SHOTDIR
set -euo pipefail
wine64=$1 driver=$2 program=$3 shots=$4
here=$(cd "$(dirname "$0")" && pwd)

# The program's folder lies on the prefix's drive C: under a name of its own,
# so that the pictures show the same paths at every run.
program_folder='C:\Deduvuvu'
drive_c="$WINEPREFIX/drive_c"
rm -rf "$drive_c/Deduvuvu"
# A linked folder, as a link on the Unix side, which Wine reports with
# REPARSE_POINT where it knows links.
mkdir -p "$drive_c/Deduvuvu/real-folder"
ln -s real-folder "$drive_c/Deduvuvu/linked-folder"

work=$(mktemp -d /tmp/deduvuvu-e2e.XXXXXX)
trap 'rm -rf "$work" "$drive_c/Deduvuvu"' EXIT
requests="$work/requests"
mkdir -p "$shots" "$requests"

# The drop tool is a program of the host, built here with the host's compiler.
c++ -std=c++20 -O1 -Wall -Wextra -Wshadow -Werror -o "$work/xdnd-drop" "$here/xdnd_drop.cpp" -lX11

windows_path() { local path=$1; echo "Z:${path//\//\\}"; }
unix_path() {
  local path=$1
  case "$path" in
    [Cc]:*) path="$drive_c${path:2}" ;;
    [Zz]:*) path=${path:2} ;;
  esac
  echo "${path//\\//}"
}

# A request is a file NAME.shot ("X Y WIDTH HEIGHT") or NAME.drop ("X Y" and
# the dropped item's Windows path on the next line); NAME.done answers it.
answer() {
  local request=$1 name kind x y width height path
  name=$(basename "$request")
  kind=${name##*.}
  name=${name%.*}
  case "$kind" in
    shot)
      read -r x y width height < "$request"
      import -window root -crop "${width}x${height}+${x}+${y}" +repage "$shots/$name.png"
      ;;
    drop)
      { read -r x y; IFS= read -r path; } < "$request"
      path=${path%$'\r'}
      # What the window answered goes back to the driver, which judges it.
      "$work/xdnd-drop" --innermost "$x" "$y" "$(unix_path "$path")" >"$work/$name.answer" 2>&1 || true
      cat "$work/$name.answer"
      ;;
  esac
  rm -f "$request"
  # Written beside, then renamed: the driver never reads half an answer.
  if [ -e "$work/$name.answer" ]; then mv "$work/$name.answer" "$requests/$name.done"; else touch "$requests/$name.done"; fi
}

"$wine64" "$driver" "$(windows_path "$program")" "$program_folder" "$(windows_path "$requests")" &
driver_pid=$!
while kill -0 "$driver_pid" 2>/dev/null; do
  for request in "$requests"/*.shot "$requests"/*.drop; do
    [ -e "$request" ] && answer "$request"
  done
  sleep 0.1
done
wait "$driver_pid"
