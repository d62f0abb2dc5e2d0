#!/usr/bin/env bash
# Usage: check_install.sh <build folder>
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/show-viewer" ] || fail "bin/show-viewer missing"
[ -n "$(find "$prefix" -path '*/show-viewer/libwininet.so')" ] || fail "the client library is not installed"
desktop="$prefix/share/applications/show-viewer.desktop"
metainfo="$prefix/share/metainfo/io.github.showviewer.ShowViewer.metainfo.xml"
[ -f "$desktop" ] || fail "$desktop missing"
[ -f "$metainfo" ] || fail "$metainfo missing"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
grep -qx 'Exec=show-viewer' "$desktop" || fail "Exec= does not name the installed program"
grep -qx 'Icon=show-viewer' "$desktop" || fail "Icon= does not name the installed icon"

for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/show-viewer.png"
  [ -f "$icon" ] || fail "$icon missing"
  # PNG signature, then the IHDR width and height as 32-bit big-endian numbers.
  header="$(od -An -tx1 -N24 "$icon" | tr -d ' \n')"
  [ "${header:0:16}" = "89504e470d0a1a0a" ] || fail "$icon is not a PNG"
  printf -v want '%08x%08x' "$size" "$size"
  [ "${header:32:16}" = "$want" ] || fail "$icon is not ${size}x${size}"
done
echo "install check: all files in place and valid"
