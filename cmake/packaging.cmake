# The Windows release (scripts/package): an installer made by cpack, and a ZIP
# file made from the same installed files by packaging/windows/make-zip.py.
# Each holds, in one flat folder, show-viewer.exe, README.txt, LICENSE.txt (the
# program's MIT licence) and THIRD-PARTY-NOTICES.txt (the notices of what the
# program links statically, written by the build: cmake/third-party-notices.cmake).
#
# The installer is built with NSIS (makensis runs on Linux too) from CPack's
# own script template. It is a 64-bit installer: the program is 64-bit only,
# and a 64-bit installer sees the 64-bit Program Files folder and registry view
# without redirection (it also runs where Windows has no 32-bit layer, such as
# a 64-bit-only Wine). It shows the licence, installs into Program Files for
# all users, adds a Start-menu folder with the program, the read-me and the
# uninstaller and an entry in the list of installed programs, and runs without
# questions with /S, as does its uninstaller.
#
# Both are reproducible: the same commit gives the same bytes. The linker
# writes no time stamp into the program's PE header (--no-insert-timestamp,
# given to show-viewer's link below with the link map), the installer
# records no file times (SetDateSave off), and the ZIP's entries take
# SOURCE_DATE_EPOCH.

# The read-me, with the picture host this build asks and Windows line ends.
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/readme.txt"
               "${PROJECT_BINARY_DIR}/packaging/README.txt" @ONLY NEWLINE_STYLE CRLF)

# The licence with Windows line ends; the installer's licence page shows it.
configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_BINARY_DIR}/packaging/LICENSE.txt"
               @ONLY NEWLINE_STYLE CRLF)

# The notices, from the link map of show-viewer.exe and the licence files of
# the sources that cmake/windows-libraries.cmake unpacked. They are written
# whenever the program is linked again.
set(SHOW_VIEWER_LINK_MAP "${PROJECT_BINARY_DIR}/packaging/show-viewer.map")
set(SHOW_VIEWER_NOTICES "${PROJECT_BINARY_DIR}/packaging/THIRD-PARTY-NOTICES.txt")
target_link_options(show-viewer PRIVATE "LINKER:-Map=${SHOW_VIEWER_LINK_MAP}"
                    # No link time in the PE header: the same source gives the same program.
                    "LINKER:--no-insert-timestamp")
add_custom_command(
  OUTPUT "${SHOW_VIEWER_NOTICES}"
  COMMAND "${CMAKE_COMMAND}"
          "-DOUTPUT=${SHOW_VIEWER_NOTICES}"
          "-DLINK_MAP=${SHOW_VIEWER_LINK_MAP}"
          "-DBINARY_DIR=${PROJECT_BINARY_DIR}"
          "-DJPEG_SOURCE=${_show_viewer_jpeg_source}"
          "-DGIF_SOURCE=${_show_viewer_giflib_source}"
          "-DPNG_SOURCE=${_show_viewer_png_source}"
          "-DJPEG_VERSION=${DEBIAN_LIBJPEG_TURBO_VERSION}"
          "-DGIF_VERSION=${DEBIAN_GIFLIB_VERSION}"
          "-DPNG_VERSION=${DEBIAN_LIBPNG1_6_VERSION}"
          "-DPROGRAM_VERSION=${PROJECT_VERSION}"
          -P "${PROJECT_SOURCE_DIR}/cmake/third-party-notices.cmake"
  DEPENDS show-viewer "${PROJECT_SOURCE_DIR}/cmake/third-party-notices.cmake"
  COMMENT "Writing the third-party notices of show-viewer.exe"
  VERBATIM)
add_custom_target(third_party_notices ALL DEPENDS "${SHOW_VIEWER_NOTICES}")

install(TARGETS show-viewer RUNTIME DESTINATION .)
install(FILES "${PROJECT_BINARY_DIR}/packaging/README.txt"
              "${PROJECT_BINARY_DIR}/packaging/LICENSE.txt" "${SHOW_VIEWER_NOTICES}"
        DESTINATION .)

# cpack makes the installer only; scripts/package makes the ZIP, with fixed
# file times and order (CPack's ZIP records the staged files' times).
set(CPACK_GENERATOR "NSIS64")
# Values reach cpack exactly as written here (the NSIS lines hold quotes and
# backslashes).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME "Show Viewer")
set(CPACK_PACKAGE_VENDOR "Show Viewer")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "show-viewer-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
# The installer's file name gets "-setup" there.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/windows/cpack-options.cmake")
set(CPACK_STRIP_FILES ON)

# Without the version, so that a newer installer finds and replaces the
# installed copy: same folder, same uninstall entry.
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Show Viewer")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Show Viewer")

set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Show Viewer")
set(CPACK_NSIS_DISPLAY_NAME "Show Viewer")
set(CPACK_NSIS_INSTALLED_ICON_NAME "show-viewer.exe")
# The installer and the uninstaller wear the program's icon.
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/app/win32/show-viewer.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/app/win32/show-viewer.ico")
# Start-menu links to files at the top of the install folder
# (CPACK_PACKAGE_EXECUTABLES would look for the program in bin\).
set(CPACK_NSIS_MENU_LINKS "show-viewer.exe" "Show Viewer" "README.txt" "Read me")
# The licence page shows the program's licence (skipped under /S).
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_BINARY_DIR}/packaging/LICENSE.txt")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# An older copy is uninstalled first (without asking, under /S).
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Script lines placed before the sections: the 64-bit target; no file times
# in the installer (they would differ from build to build); and, after a
# successful uninstall, the vendor key that CPack's uninstaller leaves behind
# once it has emptied it (HKLM\Software\Show Viewer).
set(CPACK_NSIS_DEFINES [=[
  Target amd64-unicode
  SetDateSave off

Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "Software\Show Viewer"
FunctionEnd
]=])

include(CPack)
