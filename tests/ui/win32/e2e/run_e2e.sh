#!/usr/bin/env bash
# The end-to-end check of the Windows program: the driver works the program
# under Wine while this script does what only the X server's side can: it
# takes the screenshots the driver asks for, and makes the drops it asks for
# as a Linux file manager makes them (XDND), which Wine turns into the
# WM_DROPFILES the program gets. Runs inside the Wine session of
# scripts/test.d/30-windows.sh.
#
# The program runs from a folder of its own with DLLs planted beside it under
# the names of system DLLs, and Wine told to prefer such copies: none may load.
#
# run_e2e.sh WINE64 DRIVER PROGRAM SHOTDIR PLANTED_DIR PLANT_CONTROL "NAME;NAME..."
set -euo pipefail
wine64=$1 driver=$2 program=$3 shots=$4 planted=$5 control=$6
IFS=';' read -ra planted_names <<<"$7"
here=$(cd "$(dirname "$0")" && pwd)

# The program's folder lies on the prefix's drive C: under a name of its own,
# so that the pictures show the same paths at every run.
program_folder='C:\Deduvuvu'
drive_c="$WINEPREFIX/drive_c"
rm -rf "$drive_c/Deduvuvu"
bin="$drive_c/Deduvuvu-bin"
rm -rf "$bin"
# A linked folder, as a link on the Unix side, which Wine reports with
# REPARSE_POINT where it knows links.
mkdir -p "$drive_c/Deduvuvu/real-folder"
ln -s real-folder "$drive_c/Deduvuvu/linked-folder"

work=$(mktemp -d /tmp/deduvuvu-e2e.XXXXXX)
trap 'rm -rf "$work" "$drive_c/Deduvuvu" "$bin"' EXIT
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

# The plants, and proof that plants do load here: the control loads each the
# way an unprotected program does, and each leaves its marker.
mkdir -p "$bin"
cp "$program" "$bin/Deduvuvu.exe"
cp "$control" "$bin/plant-control.exe"
dlls=()
for name in "${planted_names[@]}"; do
  cp "$planted/$name.dll" "$bin/"
  dlls+=("$name.dll")
done
overrides="$(IFS=,; echo "${planted_names[*]}")=n,b"
markers() { find "$bin" -maxdepth 1 -iname '*.dll.loaded' -printf '%f\n' | sort; }
WINEDLLOVERRIDES=$overrides "$wine64" 'C:\Deduvuvu-bin\plant-control.exe' "${dlls[@]}"
for dll in "${dlls[@]}"; do
  if ! markers | grep -qix "$dll.loaded"; then
    echo "FAIL: the control did not load the planted $dll: this Wine cannot show a plant" >&2
    exit 1
  fi
done
echo "ok - the control loaded every planted DLL: $(markers | tr '\n' ' ')"
find "$bin" -maxdepth 1 -iname '*.dll.loaded' -delete

WINEDLLOVERRIDES=$overrides "$wine64" "$driver" 'C:\Deduvuvu-bin\Deduvuvu.exe' "$program_folder" \
  "$(windows_path "$requests")" &
driver_pid=$!
while kill -0 "$driver_pid" 2>/dev/null; do
  for request in "$requests"/*.shot "$requests"/*.drop; do
    [ -e "$request" ] && answer "$request"
  done
  sleep 0.1
done
driver_status=0
wait "$driver_pid" || driver_status=$?

loaded=$(markers)
if [ -n "$loaded" ]; then
  echo "FAIL: the program loaded DLLs planted beside it: $(echo "$loaded" | tr '\n' ' ')" >&2
  exit 1
fi
echo "ok - no DLL planted beside the program was loaded"
exit "$driver_status"
