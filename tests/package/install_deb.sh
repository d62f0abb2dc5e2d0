#!/usr/bin/env bash
# Installs a Debian package of the program on a clean Debian system, as a user
# would, and removes it again: mmdebstrap makes a minimal system of the given
# release (and throws it away afterwards), in which
# tests/package/clean_system_check.sh installs an older version of the package
# and then this one over it with apt, starts the program from the command line
# and from its desktop entry on a private X server, purges the package and
# checks that nothing of it is left.
#
# The older version is this package repacked with version 0.0.1 and one file
# more, which the upgrade must remove.
#
# Usage: install_deb.sh <suite: bookworm|trixie> <show-viewer_*.deb>
# Needs root (mmdebstrap's root mode) and Debian's archive. Exit code 77 when
# mmdebstrap is missing or this is not root.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
suite="$1"
deb="$(realpath "$2")"
skip() { echo "install test: skipped: $*"; exit 77; }
command -v mmdebstrap >/dev/null || skip "mmdebstrap (Debian package mmdebstrap) not found"
[ "$(id -u)" -eq 0 ] || skip "mmdebstrap's root mode needs root"
[ -f "$deb" ] || { echo "install test: no package $deb" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
older="$work/show-viewer_0.0.1_amd64.deb"
dpkg-deb -R "$deb" "$work/older"
sed -i 's/^Version: .*/Version: 0.0.1/' "$work/older/DEBIAN/control"
extra=usr/share/doc/show-viewer/only-in-the-older-version
echo "This file belongs to version 0.0.1 only." >"$work/older/$extra"
(cd "$work/older" && md5sum "$extra" >>DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$work/older" "$older" >/dev/null

# The archive that this machine's own apt entries name.
mirror="$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
  grep -v security | head -n 1 || true)"
[ -n "$mirror" ] || mirror="http://deb.debian.org/debian"

# The test's tools are there before the "before" listing; the package's own
# dependencies come with apt install, as on a user's system. Everything
# happens in mmdebstrap's customize hooks, with /proc, /sys and /dev mounted
# and unmounted by mmdebstrap; the system itself is not kept (/dev/null).
echo "install test: $(basename "$deb") on a clean $suite from $mirror"
mmdebstrap --variant=apt --include=xvfb,xauth,xdotool,procps \
  --customize-hook="copy-in '$deb' '$older' '$here/clean_system_check.sh' /tmp" \
  --customize-hook="chroot \"\$1\" bash /tmp/clean_system_check.sh /tmp/$(basename "$deb") /tmp/$(basename "$older") /$extra" \
  "$suite" /dev/null "$mirror"
echo "install test: $suite: installed over an older version, started twice, purged; nothing left"
