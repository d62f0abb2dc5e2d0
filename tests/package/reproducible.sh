#!/usr/bin/env bash
# Checks that the releases are reproducible: scripts/package builds the same
# commit (the one that logs/commit of the first build names) a second time,
# in another folder and at another time, and every
# release file must be the same, byte for byte, as the first time; so must the
# show-viewer.exe inside the ZIP. Each file that differs is named, and when
# diffoscope is installed, its report says which part differs.
#
# Usage: reproducible.sh [FIRST [SECOND]]
#   FIRST: a folder with the releases from an earlier scripts/package; without
#   it, the releases are built twice here. SECOND: a folder with a second
#   build of the same commit; given, nothing is built, the two are compared.
# Exit code 0 when all are the same, 1 when any differs or a build fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
first="${1:-}"
second="${2:-}"

mkdir -p "$root/build"
work="$(mktemp -d "$root/build/reproducible.XXXXXX")"
trap 'rm -rf "$work"' EXIT

if [ -z "$first" ]; then
  first="$work/first"
  "$root/scripts/package" --out "$first"
fi
first="$(cd "$first" && pwd)"
if [ -z "$second" ]; then
  commit="$(cat "$first/logs/commit" 2>/dev/null || true)"
  case "$commit" in
    "") echo "reproducible: $first/logs/commit does not name the commit built" >&2; exit 1 ;;
    *+changes) echo "reproducible: $first was built with uncommitted changes" >&2; exit 1 ;;
  esac
  # Another time: the second build starts at least a second later.
  sleep 2
  "$root/scripts/package" --commit "$commit" --out "$work/second"
  second="$work/second"
fi
[ "$(cat "$first/logs/commit")" = "$(cat "$second/logs/commit")" ] ||
  { echo "reproducible: $first and $second are builds of different commits" >&2; exit 1; }

# The program inside each ZIP, as a file of its own.
for side in first second; do
  folder="${!side}"
  mkdir -p "$work/exe-$side"
  for zip in "$folder"/*.zip; do
    python3 - "$zip" "$work/exe-$side/show-viewer.exe" <<'PYTHON'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    name = next(n for n in archive.namelist() if n.endswith("/show-viewer.exe"))
    open(sys.argv[2], "wb").write(archive.read(name))
PYTHON
  done
done

files() { find "$1" -maxdepth 1 -type f -printf '%P\n'; }
mapfile -t names < <({ files "$first"; files "$second"; } | sort -u)
status=0
compare() {
  local name="$1" a="$2" b="$3"
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then
    echo "reproducible: $name was made by one build only"
    status=1
  elif ! cmp -s "$a" "$b"; then
    echo "reproducible: $name differs between the two builds"
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$a" "$b" 2>/dev/null | head -n 80 || true
    fi
    status=1
  else
    echo "reproducible: $name is the same"
  fi
}
for name in "${names[@]}"; do
  compare "$name" "$first/$name" "$second/$name"
done
compare "show-viewer.exe (in the ZIP)" "$work/exe-first/show-viewer.exe" \
  "$work/exe-second/show-viewer.exe"
[ ${#names[@]} -gt 0 ] || { echo "reproducible: no release files"; status=1; }
exit $status
