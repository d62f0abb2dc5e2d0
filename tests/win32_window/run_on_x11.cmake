cmake_minimum_required(VERSION 3.25)
# Runs the window tests under Wine on the X server that xvfb-run started for
# them: PROGRAM in the Wine prefix PREFIX through WINE (scripts/wine.sh), at
# the display scale LOG_PIXELS (DPI; 96 when not given), with the GoogleTest
# filter FILTER when given.
#
# First the test program's windows are made unmanaged: there is no window
# manager on this server, and Wine waits two seconds for one whenever it
# takes a managed window off the screen. The scale is the user's LogPixels,
# which Wine 10 reads when its session starts: so the run gets a session of its
# own, started after LogPixels is set. LogPixels goes back to 96 afterwards,
# whatever the outcome, and the prefix's session is started again as
# scripts/test starts it (without a display), for the other tests.
if(NOT LOG_PIXELS)
  set(LOG_PIXELS 96)
endif()
function(wine_step command)
  execute_process(COMMAND bash "${WINE}" ${command} "${PREFIX}" ${ARGN} RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "wine.sh ${command} ${ARGN} failed: ${result}")
  endif()
endfunction()
get_filename_component(exe "${PROGRAM}" NAME)
wine_step(unmanaged "${exe}")
wine_step(set-dpi ${LOG_PIXELS})
wine_step(restart)
set(arguments)
if(FILTER)
  set(arguments "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND bash "${WINE}" run "${PREFIX}" "${PROGRAM}" ${arguments}
                RESULT_VARIABLE tests_result)
wine_step(set-dpi 96)
wine_step(restart --no-display)
if(NOT tests_result EQUAL 0)
  message(FATAL_ERROR "the window tests failed: ${tests_result}")
endif()
