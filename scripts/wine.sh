# Wine for this project's scripts; sourced, not run. Every use has a prefix of
# its own, with Wine's downloads of Mono and Gecko off and its menu writer
# (winemenubuilder) off, so that nothing is written into the machine's desktop.
#   wine_use_prefix DIR  exports WINEPREFIX=DIR and those settings; makes DIR
#   wine_boot            boots the prefix, its output going nowhere
#   wine_start DIR       wine_use_prefix DIR, then starts the prefix's
#                        wineserver first (it lingers 5 s after its last client
#                        instead of for ever) and boots the prefix, so that no
#                        background process of Wine inherits a caller's pipe
#   wine_stop            stops the prefix's wineserver
#   wine_link_cjk_fonts  links the CJK font behind the UI fonts, for the
#                        program's Chinese texts (wine-cjk-fonts.reg)
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
wine_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

wine_use_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$WINEPREFIX"
}
wine_boot() { "$wine64" wineboot -i </dev/null >/dev/null 2>&1; }
wine_start() {
  wine_use_prefix "$1"
  "$wineserver" -p 5
  wine_boot
}
wine_stop() { "$wineserver" -k 2>/dev/null || true; }
wine_link_cjk_fonts() {
  "$wine64" regedit /S "Z:${wine_scripts//\//\\}\\wine-cjk-fonts.reg" </dev/null >/dev/null 2>&1
}
