cmake_minimum_required(VERSION 3.25)
# Runs the window tests under Wine on the X server that xvfb-run started for
# them: PROGRAM through EMULATOR (a list separated by "|"), at the display
# scale LOG_PIXELS (DPI; 96 when not given).
#
# First the test program's windows are made unmanaged (Wine's per-program
# setting, in the build's own prefix): there is no window manager on this
# server, and Wine waits two seconds for one whenever it takes a managed
# window off the screen. Then the tests run. A Wine process that starts while
# the prefix's desktop manager runs without a display (started by a process
# without one a moment ago) can make no window; the test program then ends at
# once with 75, before any test, and runs again once that manager has ended.
# The scale is the user's LogPixels. Wine 8 reads it when a process starts,
# Wine 10 when its session (the wineserver and the desktop) starts: so the
# run gets a session of its own, started after LogPixels is set. LogPixels
# goes back to 96 afterwards, whatever the outcome, and the prefix's session
# is started again as scripts/test starts it (lingering, booted without a
# display, none of its processes holding ctest's output), for the other
# tests of the prefix.
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
if(NOT LOG_PIXELS)
  set(LOG_PIXELS 96)
endif()
list(GET EMULATOR -1 wine)
get_filename_component(wine_folder "${wine}" DIRECTORY)
list(REMOVE_AT EMULATOR -1)
# EMULATOR is now the environment that the Wine programs run in.
set(WINESERVER ${EMULATOR} "${wine_folder}/wineserver")
# Runs a Wine command with its streams on /dev/null: a session's background
# processes inherit the streams of the process that starts them.
function(wine_quietly)
  execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null OUTPUT_FILE /dev/null
                  ERROR_FILE /dev/null RESULT_VARIABLE result)
  set(result "${result}" PARENT_SCOPE)
endfunction()
# Ends the prefix's session and starts a new one, on this X server or, with
# `without_display`, on none (as scripts/test starts it: a desktop bound to
# this test's X server would outlive it).
function(new_session)
  set(environment ${EMULATOR})
  if(ARGV0 STREQUAL without_display)
    set(environment "${CMAKE_COMMAND}" -E env --unset=DISPLAY ${EMULATOR})
  endif()
  wine_quietly(${WINESERVER} -k)
  wine_quietly(${WINESERVER} -w)
  wine_quietly(${environment} "${wine_folder}/wineserver" -p 5)
  wine_quietly(${environment} "${wine}" wineboot)
endfunction()
wine_quietly(${EMULATOR} "${wine}" reg add
  "HKCU\\Software\\Wine\\AppDefaults\\win32_window_tests.exe\\X11 Driver"
  /v Managed /d N /f)
if(result)
  message(FATAL_ERROR "cannot make the test windows unmanaged: ${result}")
endif()
function(set_log_pixels dpi)
  wine_quietly(${EMULATOR} "${wine}" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels
               /t REG_DWORD /d ${dpi} /f)
  if(result)
    message(FATAL_ERROR "cannot set LogPixels to ${dpi}: ${result}")
  endif()
endfunction()
set_log_pixels(${LOG_PIXELS})
new_session()
foreach(attempt RANGE 1 10)
  execute_process(COMMAND ${EMULATOR} "${wine}" "${PROGRAM}" RESULT_VARIABLE result)
  if(NOT result EQUAL 75)
    break()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 2)
endforeach()
set(tests_result "${result}")
set_log_pixels(96)
new_session(without_display)
set(result "${tests_result}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the window tests failed: ${result}")
endif()
