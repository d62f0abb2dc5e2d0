#!/usr/bin/env bash
# Usage: check_build_depends.sh <source folder>
# Every package that the Debian package's Build-Depends names is also in the
# set-up list's run group (what scripts/run installs), so that a source build
# on a fresh machine has all of it too:
# a build that lacks one (wayland-protocols, say) still succeeds, without the
# part that needs it.
set -euo pipefail
source="$1"

mapfile -t listed < <(awk '{ sub(/[ \t]*#.*/, "") }
    /^\[[a-z]+\]/ { group = $0; next }
    group == "[run]" { print }' "$source/scripts/packages.txt" |
  tr '|' '\n' | sed -e 's/^\s*//' -e 's/\s*$//' -e '/^$/d')

# Build-Depends' names, without versions, architectures or profiles; the
# debhelper-compat virtual package comes with debhelper, which the list has.
mapfile -t wanted < <(sed -n '/^Build-Depends:/,/^[^ ]/{/^ /p}' "$source/debian/control" |
  tr ',|' '\n\n' | sed -e 's/[[(<].*//' -e 's/^\s*//' -e 's/\s*$//' -e '/^$/d' |
  grep -vx 'debhelper-compat')

[ "${#wanted[@]}" -gt 0 ] || { echo "no Build-Depends read from debian/control" >&2; exit 1; }
missing=()
for name in "${wanted[@]}"; do
  printf '%s\n' "${listed[@]}" | grep -qxF "$name" || missing+=("$name")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "debian/control builds with what the run group of scripts/packages.txt lacks: ${missing[*]}" >&2
  exit 1
fi
echo "all ${#wanted[@]} Build-Depends are in the set-up list's run group"
