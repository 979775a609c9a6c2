#!/usr/bin/env bash
# What a user and the system read from the released program without running
# it: marked as made for terminal servers, and version information that names
# its makers, its licence and the version of the Debian package (the first
# entry of resources/debian/changelog, less the package's revision).
#
# check_release_marks.sh OBJDUMP WINDRES PROGRAM CHANGELOG
set -euo pipefail
objdump=$1 windres=$2 program=$3 changelog=$4
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

headers=$("$objdump" -p "$program")
case "$headers" in *TERMINAL_SERVICE_AWARE*) ;; *) fail "not marked terminal-server aware (--tsaware)" ;; esac

resources=$("$windres" -i "$program" -O rc)
value() { printf '%s\n' "$resources" | sed -n "s/^ *VALUE \"$1\", \"\\(.*\\)\"\$/\\1/p"; }
package_version=$(sed -n '1s/^deduvuvu (\([^)-]*\)-[^)]*).*/\1/p' "$changelog")
[ -n "$package_version" ] || fail "no version in the first line of $changelog"
for field in FileVersion ProductVersion; do
  [ "$(value "$field")" = "$package_version" ] || fail "$field is \"$(value "$field")\", the package's version $package_version"
done
[ "$(value CompanyName)" = "Deduvuvu developers" ] || fail "CompanyName is \"$(value CompanyName)\""
case "$(value LegalCopyright)" in
  *"Deduvuvu developers"*GPL-3.0-or-later*) ;;
  *) fail "LegalCopyright is \"$(value LegalCopyright)\"" ;;
esac
[ "$failures" -eq 0 ] || exit 1
echo "ok - terminal-server aware, version $package_version, $(value LegalCopyright)"
