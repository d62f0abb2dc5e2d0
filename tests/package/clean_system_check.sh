#!/usr/bin/env bash
# Runs inside a clean Debian system (tests/package/install_deb.sh): installs an
# older version of the package, then the package over it with apt (the file
# that only the older version has must go), starts the program from the command line and from the
# desktop entry's Exec line on a private X server (the window must show and
# close with Esc, exit code 0), purges the package, and checks that no file
# of it is left, nor any new file that no package owns.
#
# Usage: clean_system_check.sh <show-viewer_*.deb> <older .deb> <file only in the older>
set -euo pipefail
deb="$1"
older="$2"
older_only="$3"
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
fail() {
  echo "clean system: $*" >&2
  exit 1
}

# Every file of the system but the kernel's, the temporary, the caches, the
# logs and apt's and dpkg's own records.
list_files() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
    -o -path /root -o -path /var/cache -o -path /var/log -o -path /var/lib/apt \
    -o -path /var/lib/dpkg \) -prune -o -print | sort
}
list_files >/tmp/before.txt

chmod 644 "$deb" "$older"
apt-get install -y -q "$older" >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; fail "apt could not install $older"; }
[ -f "$older_only" ] || fail "the older version did not install $older_only"
apt-get install -y -q "$deb" >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; fail "apt could not install $deb"; }
dpkg-query -W -f='${Status}\n' show-viewer | grep -q 'install ok installed' ||
  fail "show-viewer is not installed"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-query -W -f='${Version}' show-viewer)" = "$version" ] ||
  fail "the installed version is not $version"
[ ! -e "$older_only" ] || fail "the upgrade left $older_only of the older version"
dpkg -L show-viewer >/tmp/owned.txt
while read -r path; do
  [ -e "$path" ] || fail "$path, listed by dpkg, is missing"
done </tmp/owned.txt
command -v show-viewer >/dev/null || fail "show-viewer is not on the PATH"

# Starts a command line on a private X server; the window must show, close
# with Esc (keys go to the window under the pointer when there is no window
# manager), and the program must end with exit code 0.
start() {
  local how="$1" command="$2"
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
    sh -c "$1" >/tmp/program.log 2>&1 &
    program=$!
    window=""
    for _ in $(seq 120); do
      window="$(xdotool search --onlyvisible --class show-viewer 2>/dev/null | head -n 1 || true)"
      [ -n "$window" ] && break
      kill -0 "$program" 2>/dev/null || break
      sleep 0.5
    done
    if [ -z "$window" ]; then
      kill "$program" 2>/dev/null || true
      cat /tmp/program.log
      echo "no window"
      exit 1
    fi
    xdotool mousemove --window "$window" 5 5 key Escape
    for _ in $(seq 120); do
      kill -0 "$program" 2>/dev/null || break
      sleep 0.5
    done
    if kill -0 "$program" 2>/dev/null; then
      kill "$program"
      echo "the window did not close on Esc"
      exit 1
    fi
    wait "$program" || { status=$?; cat /tmp/program.log; echo "exit code $status"; exit 1; }
  ' start "$command" || fail "started $how: failed"
  echo "clean system: started $how: the window showed and closed with Esc"
}
start "as show-viewer" show-viewer
desktop=/usr/share/applications/show-viewer.desktop
exec_line="$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)"
[ -n "$exec_line" ] || fail "$desktop has no Exec line"
# Field codes (%f, %u, ...) stand for files to open; none is given.
exec_line="$(printf '%s' "$exec_line" | sed 's/ *%[fFuUdDnNickvm]//g')"
start "from the desktop entry ($exec_line)" "$exec_line"

apt-get purge -y -q show-viewer >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; fail "apt could not purge show-viewer"; }
apt-get autoremove --purge -y -q >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; fail "apt autoremove failed"; }
# Purged: dpkg does not know the package any more.
status="$(dpkg-query -W -f='${db:Status-Abbrev}' show-viewer 2>/dev/null || true)"
case "$status" in
  "" | un*) ;;
  *) fail "dpkg still knows show-viewer after purge (status $status)" ;;
esac
while read -r path; do
  [ "$path" = /. ] && continue  # dpkg's name for the root folder
  if [ -e "$path" ] && ! grep -qxF "$path" /tmp/before.txt; then
    fail "$path of the package is left after purge"
  fi
done </tmp/owned.txt
# Any other new file must belong to a package that apt keeps for reasons of
# its own (a library that another installed package now wants); a file that
# no package owns is something the package left behind.
list_files >/tmp/after.txt
comm -13 /tmp/before.txt /tmp/after.txt >/tmp/new.txt
while read -r path; do
  dpkg-query -S "$path" >/dev/null 2>&1 ||
    fail "$path is left after purge and autoremove, and no package owns it"
done </tmp/new.txt
if [ -s /tmp/new.txt ]; then
  echo "clean system: new files of packages that apt keeps:" \
    "$(xargs -d '\n' dpkg-query -S </tmp/new.txt 2>/dev/null | sed 's/: .*//' | sort -u | tr '\n' ' ')"
fi
echo "clean system: purged; nothing of the package is left"
