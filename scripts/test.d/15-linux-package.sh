#!/usr/bin/env bash
# The Debian package of the Linux program, as a user gets it: built by cpack
# from the ci build (stage 10), checked by lintian (no error, no warning:
# an override in resources/debian/lintian-overrides says why), installed with
# apt-get with its dependencies, its protections checked, and the installed
# program started once on Qt's offscreen platform. The package is removed
# again at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."

package_dir=build/ci/package
rm -rf "$package_dir"
cpack --config build/ci/CPackConfig.cmake -B "$package_dir"
deb=$(ls "$package_dir"/deduvuvu_*.deb)
echo "built $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends

# Debian's own checks of a package: its files, licence terms, change log,
# manual pages, description. Infos are shown, not failed on.
lintian --fail-on error,warning --display-info "$deb"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
work=$(mktemp -d /tmp/deduvuvu-package.XXXXXX)
cleanup() {
  $SUDO apt-get remove -y -qq deduvuvu >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "./$deb"
metainfo=/usr/share/metainfo/org.example.deduvuvu.metainfo.xml
for installed in /usr/bin/deduvuvu /usr/share/applications/deduvuvu.desktop "$metainfo" \
                 /usr/share/icons/hicolor/scalable/apps/deduvuvu.svg /usr/share/icons/hicolor/256x256/apps/deduvuvu.png \
                 /usr/share/doc/deduvuvu/README.txt /usr/share/doc/deduvuvu/copyright \
                 /usr/share/doc/deduvuvu/changelog.Debian.gz \
                 /usr/share/man/man1/deduvuvu.1.gz /usr/share/man/ru/man1/deduvuvu.1.gz; do
  [ -e "$installed" ] || { echo "missing after install: $installed"; exit 1; }
done

# Stack canaries, checked libc calls, PIE, full RELRO and immediate binding.
# (Control-flow protection is not asked of this build.)
hardening-check --nocfprotection /usr/bin/deduvuvu

# The desktop entry and the software centres' metadata as their own tools read
# them; no network: the screenshots' addresses are not fetched.
desktop-file-validate /usr/share/applications/deduvuvu.desktop
appstreamcli validate --no-net --pedantic "$metainfo"

# One version everywhere: the package's (from its change log) is the
# program's, and the software centres' newest release names it too.
package_version=$(dpkg-deb --field "$deb" Version)
release_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
if [ "${package_version%-*}" != "$release_version" ]; then
  echo "the package is at $package_version, the AppStream metadata's newest release at $release_version"
  exit 1
fi

# Started from a folder of its own; it runs until it is stopped, so a run that
# is still going after a few seconds (timeout's status 124) is a good start.
status=0
(cd "$work" && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" timeout 5 deduvuvu) >"$work/output" 2>&1 || status=$?
cat "$work/output"
if [ "$status" -ne 124 ]; then
  echo "the installed program ended with status $status instead of running"
  exit 1
fi
if [ -e "$work/Vevuzo rovi" ]; then
  echo "the installed program wrote its data folder before any login"
  exit 1
fi
echo "the installed program started and kept running"
