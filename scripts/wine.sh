#!/usr/bin/env bash
# Wine for this project: the one place that knows how a prefix's Wine session
# is started, booted and stopped, and how a program runs in it. Run it as a
# command (CMake, the tests and the scripts do), or source it for its functions
# (scripts/run and scripts/test do).
#
#   wine.sh path                   prints the Wine loader (exit 1: no Wine)
#   wine.sh start PREFIX [--no-display]
#                                  starts the prefix's wineserver (it lingers
#                                  5 s after its last client instead of for
#                                  ever) and boots the prefix; --no-display
#                                  boots it without DISPLAY, so that no desktop
#                                  is bound to a display that goes away
#   wine.sh restart PREFIX [--no-display]
#                                  ends the session, waits for it, starts anew
#                                  (Wine 10 reads LogPixels when a session
#                                  starts)
#   wine.sh stop PREFIX            ends the prefix's session and waits for it
#   wine.sh set-dpi PREFIX DPI     the user's LogPixels (the display scale)
#   wine.sh unmanaged PREFIX EXE   Wine's windows of EXE are unmanaged (no
#                                  window manager waits on a bare X server)
#   wine.sh link-cjk-fonts PREFIX  links the CJK font behind the UI fonts, for
#                                  the program's Chinese texts
#   wine.sh run PREFIX PROGRAM [ARG...]
#                                  runs a Windows program and passes on its
#                                  exit code (see the one retry below)
#   wine.sh exec PREFIX ARG...     the Wine loader with ARG..., as it is
#
# Every prefix has Wine's downloads of Mono and Gecko off and its menu writer
# (winemenubuilder) off, so that nothing is written into the machine's
# desktop. Session commands run with their streams on /dev/null: Wine's
# background processes inherit the streams of the process that starts them,
# and would hold a caller's pipe (ctest's) open.
#
# The one retry. The window tests' program ends at once with 75, before any
# test and with no other output than its line saying so, when the prefix's
# desktop manager cannot make windows yet (it was started a moment ago without
# a display); `run` then waits 2 s and starts it again, at most 10 times. Each
# retry is written to $SHOW_VIEWER_RETRY_LOG (when set), which scripts/test
# prints in its summary. Nothing else is ever retried.

wine_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The Wine loader: Debian's wine64 (Debian 12 and 13), else a `wine` on the
# PATH; $SHOW_VIEWER_WINE names another.
wine_path() {
  local candidate
  for candidate in "${SHOW_VIEWER_WINE:-}" /usr/lib/wine/wine64 "$(command -v wine64 || true)" \
    "$(command -v wine || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      printf '%s\n' "$candidate"
      return 0
    fi
  done
  return 1
}
wine64="$(wine_path || echo /usr/lib/wine/wine64)"
wineserver="$(dirname "$wine64")/wineserver"
[ -x "$wineserver" ] || wineserver="$(command -v wineserver || echo "$wineserver")"

wine_use_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$WINEPREFIX"
}
wine_quietly() { "$@" </dev/null >/dev/null 2>&1; }
# Boots the prefix: in full the first time, then only its session.
wine_boot() {
  if [ -f "$WINEPREFIX/user.reg" ]; then
    wine_quietly "$wine64" wineboot
  else
    wine_quietly "$wine64" wineboot -i
  fi
}
wine_start() {
  wine_use_prefix "$1"
  if [ "${2:-}" = --no-display ]; then
    (unset DISPLAY && wine_quietly "$wineserver" -p 5 && wine_boot)
  else
    wine_quietly "$wineserver" -p 5
    wine_boot
  fi
}
wine_stop() {
  wine_quietly "$wineserver" -k || true
  wine_quietly "$wineserver" -w || true
}
wine_set_dpi() {
  wine_quietly "$wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f
}
wine_unmanaged() {
  wine_quietly "$wine64" reg add "HKCU\\Software\\Wine\\AppDefaults\\$1\\X11 Driver" /v Managed /d N /f
}
wine_link_cjk_fonts() {
  wine_quietly "$wine64" regedit /S "Z:${wine_scripts//\//\\}\\wine-cjk-fonts.reg"
}
wine_run() {
  local attempt status
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    status=0
    "$wine64" "$@" || status=$?
    [ "$status" -eq 75 ] && [ "$attempt" -lt 10 ] || return "$status"
    if [ -n "${SHOW_VIEWER_RETRY_LOG:-}" ]; then
      echo "$(basename "$1"): exit 75 before any test (no windows yet under Wine); started again" \
        >>"$SHOW_VIEWER_RETRY_LOG"
    fi
    sleep 2
  done
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  command="${1:-}"
  [ $# -gt 0 ] && shift
  case "$command" in
    path) wine_path ;;
    start | restart | stop | set-dpi | unmanaged | link-cjk-fonts | run | exec)
      [ $# -ge 1 ] || { echo "wine.sh $command: PREFIX missing" >&2; exit 2; }
      wine_path >/dev/null || { echo "wine.sh: no Wine found (Debian's wine64)" >&2; exit 2; }
      prefix="$1"
      shift
      wine_use_prefix "$prefix"
      case "$command" in
        start) wine_start "$prefix" "$@" ;;
        restart) wine_stop && wine_start "$prefix" "$@" ;;
        stop) wine_stop ;;
        set-dpi) wine_set_dpi "$1" ;;
        unmanaged) wine_unmanaged "$1" ;;
        link-cjk-fonts) wine_link_cjk_fonts ;;
        run) wine_run "$@" ;;
        exec) exec "$wine64" "$@" ;;
      esac
      ;;
    *)
      echo "usage: wine.sh path | start|restart PREFIX [--no-display] | stop PREFIX |" \
        "set-dpi PREFIX DPI | unmanaged PREFIX EXE | link-cjk-fonts PREFIX |" \
        "run PREFIX PROGRAM [ARG...] | exec PREFIX ARG..." >&2
      exit 2
      ;;
  esac
fi
