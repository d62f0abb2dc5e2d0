# The end-to-end test of the Windows build: the real show-viewer.exe under
# Wine, on a private X server started by xvfb-run, driven with xdotool and
# read back from the screen; Python runs on the build machine, not under Wine.
# The program asks a fixed loopback port for its pictures, so it is built a
# second time with that picture host (another port than the Linux test's).
set(SHOW_VIEWER_E2E_WINDOWS_PORT 18090)
show_viewer_add_executable(show-viewer-e2e "127.0.0.1:${SHOW_VIEWER_E2E_WINDOWS_PORT}")

# The test runs in the build's Wine prefix and takes its wineserver for the
# time it runs (see e2e_windows_test.py), so nothing else may run meanwhile.
if(XVFB_RUN)
  add_test(NAME e2e.show_viewer
    COMMAND "${XVFB_RUN}" -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset"
            "${Python3_EXECUTABLE}" -B "${CMAKE_CURRENT_SOURCE_DIR}/e2e_windows_test.py"
            "$<TARGET_FILE:show-viewer-e2e>" "${PROJECT_SOURCE_DIR}/samples"
            "${SHOW_VIEWER_E2E_WINDOWS_PORT}" "${SHOW_VIEWER_WINE64}" "${SHOW_VIEWER_WINE_PREFIX}"
            "${MAKER_ACCOUNT}")
  set_tests_properties(e2e.show_viewer PROPERTIES
    TIMEOUT 180 SKIP_RETURN_CODE 77 RUN_SERIAL ON LABELS x11)
endif()
