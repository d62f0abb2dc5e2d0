# Runs the Windows test programs under Wine, in a Wine prefix of the build's
# own, so that ctest works here as on Windows. scripts/test starts the prefix's
# wineserver before ctest and stops it afterwards.
find_program(SHOW_VIEWER_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(SHOW_VIEWER_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine-prefix" CACHE PATH
    "The Wine prefix in which the Windows tests run")
if(SHOW_VIEWER_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;WINEPREFIX=${SHOW_VIEWER_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;${SHOW_VIEWER_WINE64}")
else()
  message(STATUS "Wine not found: the Windows tests can be built but not run here")
endif()
