#!/usr/bin/env bash
# The DLLs the program imports statically are resolved before any of its code
# runs, so before it can restrict where DLLs come from: each must be one that
# Windows always takes from the system folder (a "known DLL"). Anything else
# is loaded at run time from the system folder (sys/win32/system_library.h).
#
# check_imports.sh OBJDUMP PROGRAM
set -euo pipefail
objdump=$1 program=$2
known="advapi32 gdi32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi user32"
imports=$("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sed 's/\.dll$//' | sort -u)
echo "imports: $(echo $imports)"
bad=()
for dll in $imports; do
  case " $known " in *" $dll "*) ;; *) bad+=("$dll.dll") ;; esac
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "FAIL: imported statically but not a known system DLL: ${bad[*]}" >&2
  exit 1
fi
echo "ok - every import is a known system DLL"
