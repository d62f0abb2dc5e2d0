#!/usr/bin/env bash
# Installs the Windows release under Wine as a user would, starts the installed
# program, and removes it again:
#  - cpack makes the installer from this build into a folder of the test's own;
#  - an older version's installer (the same files, an older version number)
#    runs silently (/S) in a fresh Wine prefix of the test's own, so that the
#    prefix in which the other Windows tests run stays clean; then this
#    build's installer runs over it, also with /S, and must replace it: one
#    entry in the list of installed programs, with the new version;
#  - the program, its read-me, its licence, the third-party notices (with the
#    acknowledgement that libjpeg-turbo's licence asks for), its Start-menu
#    shortcut and its entry in the list of installed programs must be there;
#  - the installed program must show its window, and close with Esc and exit
#    code 0;
#  - the uninstaller named by that entry runs silently, after which the
#    install folder, the Start-menu folder and the registry keys must be gone.
#
# Usage: install_under_wine.sh <cpack> <CPackConfig.cmake> <maker account> <scripts/wine.sh>
# Needs an X server (ctest starts one with xvfb-run). Exit code 77 when Wine,
# makensis, xdotool or a display is missing.
set -euo pipefail
cpack="$1"
config="$2"
account="$3"
source "$4"  # scripts/wine.sh: the one place that knows Wine
skip() { echo "install test: skipped: $*"; exit 77; }
wine_path >/dev/null || skip "Wine not found"
command -v makensis >/dev/null || skip "makensis (Debian's nsis) not found"
command -v xdotool >/dev/null || skip "xdotool not found"
[ -n "${DISPLAY:-}" ] || skip "no X display"

work="$(mktemp -d)"
log="$work/wine.log"
# A prefix of the test's own (desktop menu entries are not written for the
# host: winemenubuilder is off in every prefix).
wine_use_prefix "$work/prefix"
cleanup() {
  wine_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "install test: $*" >&2
  exit 1
}
# Wine's output goes to a log: its background processes would otherwise hold
# ctest's output pipe open.
wine() { "$wine64" "$@" </dev/null >>"$log" 2>&1; }
# One value from the registry (reg.exe sees the 64-bit view), or nothing.
# Read through a file: a pipe would stay open as long as Wine's background
# processes, which inherit it.
registry_value() {
  "$wine64" reg query "$1" /v "$2" </dev/null >"$work/reg.txt" 2>>"$log" || true
  tr -d '\r' <"$work/reg.txt" | sed -n "s/^ *$2 *REG_SZ *//p"
}
registry_key_exists() { wine reg query "$1"; }

# The installer, from this build.
if ! "$cpack" --config "$config" -G NSIS64 -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  find "$work/package" -name NSISOutput.log -exec tail -n 20 {} + >&2
  fail "cpack could not make the installer"
fi
installers=("$work"/package/*-setup.exe)
[ -f "${installers[0]}" ] || fail "cpack made no installer"
# An older version of it, to be replaced.
if ! "$cpack" --config "$config" -G NSIS64 -B "$work/older" -D CPACK_PACKAGE_VERSION=0.0.1 \
  -D CPACK_PACKAGE_FILE_NAME=show-viewer-0.0.1-win64 >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not make the older installer"
fi
older=("$work"/older/*-setup.exe)
[ -f "${older[0]}" ] || fail "cpack made no older installer"
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$config")"
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $config"

wine wineboot -i

# Where an installation for all users goes in a 64-bit prefix.
install_dir="$WINEPREFIX/drive_c/Program Files/Show Viewer"
menu_dir="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Show Viewer"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Show Viewer'
vendor_key='HKLM\Software\Show Viewer'

wine "${older[0]}" /S || fail "the older installer failed (exit code $?)"
[ "$(registry_value "$uninstall_key" DisplayVersion)" = 0.0.1 ] ||
  fail "the older version is not in the list of installed programs"
# The installer uninstalls the older copy first, and waits for its uninstaller
# (which it runs in place rather than from the temporary folder).
wine "${installers[0]}" /S || fail "the installer failed (exit code $?)"
[ "$(registry_value "$uninstall_key" DisplayVersion)" = "$version" ] ||
  fail "the list of installed programs does not show version $version after the update"

[ -f "$install_dir/show-viewer.exe" ] || fail "show-viewer.exe is not in Program Files"
[ -f "$install_dir/LICENSE.txt" ] || fail "LICENSE.txt is not in Program Files"
grep -q "MIT License" "$install_dir/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
notices="$install_dir/THIRD-PARTY-NOTICES.txt"
[ -f "$notices" ] || fail "THIRD-PARTY-NOTICES.txt is not in Program Files"
grep -q $'\r$' "$notices" || fail "THIRD-PARTY-NOTICES.txt does not have Windows line ends"
for text in "based in part on the work of the Independent JPEG Group" "GIFLIB" "libpng" \
  "zlib" "winpthreads" "GCC Runtime"; do
  grep -qF "$text" "$notices" || fail "THIRD-PARTY-NOTICES.txt does not mention \"$text\""
done
[ -f "$install_dir/README.txt" ] || fail "README.txt is not in Program Files"
grep -q $'\r$' "$install_dir/README.txt" || fail "README.txt does not have Windows line ends"
[ -f "$menu_dir/Show Viewer.lnk" ] || fail "no Start-menu shortcut"
grep -qaF 'C:\Program Files\Show Viewer\show-viewer.exe' "$menu_dir/Show Viewer.lnk" ||
  fail "the Start-menu shortcut does not point at the installed program"
[ "$(registry_value "$uninstall_key" DisplayName)" = "Show Viewer" ] ||
  fail "no entry in the list of installed programs"
uninstaller="$(registry_value "$uninstall_key" UninstallString)"
[ "$uninstaller" = '"C:\Program Files\Show Viewer\Uninstall.exe"' ] ||
  fail "unexpected uninstall command: $uninstaller"

# The installed program shows its window and closes with Esc. Without a
# window manager, keys go to the window under the pointer.
"$wine64" 'C:\Program Files\Show Viewer\show-viewer.exe' </dev/null >>"$log" 2>&1 &
program=$!
caption="^Vistrel Ombrun制作 ${account}\$"
window="$(timeout 60 xdotool search --sync --name "$caption" | head -n 1 || true)"
[ -n "$window" ] || fail "the installed program showed no window"
xdotool mousemove --window "$window" 5 5 key Escape
for _ in $(seq 300); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
  kill "$program"
  fail "the window did not close on Esc"
fi
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"

# The uninstaller, as the list of installed programs starts it. It copies
# itself to the temporary folder and goes on from there, so wait for the
# prefix's last process to end.
uninstaller="${uninstaller#\"}"
wine "${uninstaller%\"}" /S || fail "the uninstaller failed (exit code $?)"
"$wineserver" -w

[ ! -e "$install_dir" ] || fail "the install folder is left: $(ls -A "$install_dir" | tr '\n' ' ')"
[ ! -e "$menu_dir" ] || fail "the Start-menu folder is left"
! registry_key_exists "$uninstall_key" || fail "the uninstall entry is left"
! registry_key_exists "$vendor_key" || fail "the key $vendor_key is left"
echo "install test: installed, started, closed and uninstalled; nothing left"
