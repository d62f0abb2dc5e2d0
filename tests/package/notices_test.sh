#!/usr/bin/env bash
# The third-party notices step (cmake/third-party-notices.cmake) against the
# real link map of show-viewer.exe and the real licence files, and against
# copies of them with one fault each: the notices must be complete, and each
# fault must stop the step with a message that names the file at fault.
#
# Usage: notices_test.sh <cmake> <third-party-notices.cmake> <link map> <build folder>
#                        <libjpeg-turbo source> <giflib source> <libpng source>
set -euo pipefail
cmake="$1"
script="$2"
link_map="$3"
build="$4"
jpeg="$5"
gif="$6"
png="$7"
docs=/usr/share/doc
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "notices test: $*" >&2
  exit 1
}

# Copies of the licence files, to be spoiled one at a time.
mkdir -p "$work/jpeg" "$work/gif" "$work/png"
cp "$jpeg/LICENSE.md" "$jpeg/README.ijg" "$work/jpeg/"
cp "$gif/COPYING" "$work/gif/"
cp "$png/LICENSE" "$work/png/"
for package in libz-mingw-w64-dev mingw-w64-x86-64-dev gcc-mingw-w64-x86-64-posix-runtime; do
  mkdir -p "$work/doc/$package"
  cp "$docs/$package/copyright" "$work/doc/$package/"
done
cp "$link_map" "$work/link.map"

# Runs the step on the copies; its output goes to $work/output.txt.
run() {
  "$cmake" -DOUTPUT="$work/notices.txt" -DLINK_MAP="$work/link.map" -DBINARY_DIR="$build" \
    -DJPEG_SOURCE="$work/jpeg" -DGIF_SOURCE="$work/gif" -DPNG_SOURCE="$work/png" \
    -DJPEG_VERSION=1 -DGIF_VERSION=2 -DPNG_VERSION=3 -DPROGRAM_VERSION=4 \
    -DDOC_DIR="$work/doc" -P "$script" >"$work/output.txt" 2>&1
}

# As built: every component, each licence file's text as it stands in the
# file, the acknowledgement that libjpeg-turbo's licence asks for, and
# Windows line ends.
run || { cat "$work/output.txt"; fail "the notices step failed on the real files"; }
tr -d '\r' <"$work/notices.txt" >"$work/notices-lf.txt"
[ "$(grep -c $'\r$' "$work/notices.txt")" -eq "$(wc -l <"$work/notices.txt")" ] ||
  fail "not every line of the notices ends in CR LF"
grep -qx "This software is based in part on the work of the Independent JPEG Group." \
  "$work/notices-lf.txt" || fail "the notices lack the acknowledgement of the IJG's work"
for title in libjpeg-turbo GIFLIB libpng zlib "The mingw-w64 runtime and winpthreads" \
  "The GCC runtime (libstdc++, libgcc)"; do
  grep -qxF "$title" "$work/notices-lf.txt" || fail "no notice for $title"
done
for file in jpeg/LICENSE.md jpeg/README.ijg gif/COPYING png/LICENSE \
  doc/libz-mingw-w64-dev/copyright doc/mingw-w64-x86-64-dev/copyright; do
  python3 - "$work/$file" "$work/notices-lf.txt" <<'PYTHON' || fail "the notices do not hold $file"
import sys
licence = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n").rstrip("\n")
sys.exit(0 if licence in open(sys.argv[2], encoding="utf-8").read() else 1)
PYTHON
done

# Each fault, and the file that the message must name. The copies are made
# afresh from the pristine ones before each.
mkdir "$work/pristine"
cp -a "$work/jpeg" "$work/gif" "$work/png" "$work/doc" "$work/link.map" "$work/pristine/"
spoil() {
  local what="$1" named="$2" action="$3"
  rm -rf "$work/jpeg" "$work/gif" "$work/png" "$work/doc" "$work/link.map"
  cp -a "$work/pristine/." "$work/"
  eval "$action"
  if run; then
    fail "$what: the notices step succeeded"
  fi
  grep -qF "$named" "$work/output.txt" || {
    cat "$work/output.txt"
    fail "$what: the message does not name $named"
  }
  echo "notices test: $what: stopped, naming $named"
}
spoil "the IJG sentence gone" "$work/jpeg/README.ijg" \
  "sed -i 's/based in part on the work of/derived from/' '$work/jpeg/README.ijg'"
spoil "giflib's licence missing" "$work/gif/COPYING" "rm '$work/gif/COPYING'"
spoil "libpng's licence rewritten" "$work/png/LICENSE" \
  "sed -i 's/PNG Reference Library License version 2/Some Other License/' '$work/png/LICENSE'"
spoil "winpthreads gone from the mingw-w64 copyright" \
  "$work/doc/mingw-w64-x86-64-dev/copyright" \
  "sed -i '/winpthreads/d' '$work/doc/mingw-w64-x86-64-dev/copyright'"
spoil "a library that no notice covers" "/opt/other/lib/libother.a" \
  "sed -i '0,/^Archive member included.*/s//&\n\n\/opt\/other\/lib\/libother.a(other.o)\n                              main.obj (Other)/' '$work/link.map'"
echo "notices test: complete, and every fault stops the build"
