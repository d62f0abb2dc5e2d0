# Runs the Windows test programs under Wine, in a Wine prefix of the build's
# own, so that ctest works here as on Windows. scripts/wine.sh is the one place
# that knows Wine: it finds the loader, and runs each program in the prefix
# (scripts/test starts the prefix's session before ctest and stops it after).
set(SHOW_VIEWER_WINE_SCRIPT "${PROJECT_SOURCE_DIR}/scripts/wine.sh")
set(SHOW_VIEWER_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine-prefix" CACHE PATH
    "The Wine prefix in which the Windows tests run")
execute_process(COMMAND bash "${SHOW_VIEWER_WINE_SCRIPT}" path
                OUTPUT_VARIABLE SHOW_VIEWER_WINE OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE wine_missing)
if(NOT wine_missing)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "bash;${SHOW_VIEWER_WINE_SCRIPT};run;${SHOW_VIEWER_WINE_PREFIX}")
else()
  set(SHOW_VIEWER_WINE "")
  message(STATUS "Wine not found: the Windows tests can be built but not run here")
endif()
