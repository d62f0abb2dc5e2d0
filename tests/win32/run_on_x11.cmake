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
# The scale is the user's LogPixels, which Wine reads when a process starts;
# it goes back to 96 afterwards, whatever the outcome, for the other tests of
# the prefix.
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
if(NOT LOG_PIXELS)
  set(LOG_PIXELS 96)
endif()
execute_process(
  COMMAND ${EMULATOR} reg add
          "HKCU\\Software\\Wine\\AppDefaults\\win32_window_tests.exe\\X11 Driver"
          /v Managed /d N /f
  OUTPUT_QUIET RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "cannot make the test windows unmanaged: ${result}")
endif()
function(set_log_pixels dpi)
  execute_process(
    COMMAND ${EMULATOR} reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD
            /d ${dpi} /f
    OUTPUT_QUIET RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "cannot set LogPixels to ${dpi}: ${result}")
  endif()
endfunction()
set_log_pixels(${LOG_PIXELS})
foreach(attempt RANGE 1 10)
  execute_process(COMMAND ${EMULATOR} "${PROGRAM}" RESULT_VARIABLE result)
  if(NOT result EQUAL 75)
    break()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 2)
endforeach()
set_log_pixels(96)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the window tests failed: ${result}")
endif()
