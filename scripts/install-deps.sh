#!/usr/bin/env bash
# Installs the Debian packages that this machine lacks from the lists in
# scripts/packages: the lists named (without .txt), or all of them.
#
#   scripts/install-deps.sh         every list: what building and testing everything needs
#   scripts/install-deps.sh run     run.txt only: what building and starting the program needs
set -euo pipefail
cd "$(dirname "$0")/packages"
lists=()
if [ $# -eq 0 ]; then
  lists=(./*.txt)
else
  for name in "$@"; do
    [ -f "$name.txt" ] || { echo "no package list scripts/packages/$name.txt" >&2; exit 2; }
    lists+=("$name.txt")
  done
fi
wanted=$(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \n' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in $wanted; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages present."
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
