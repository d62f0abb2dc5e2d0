# The Windows release, made by cpack (scripts/package): a ZIP file and an
# installer, each holding show-viewer.exe and README.txt in one flat folder.
#
# The installer is built with NSIS (makensis runs on Linux too) from CPack's
# own script template. It is a 64-bit installer: the program is 64-bit only,
# and a 64-bit installer sees the 64-bit Program Files folder and registry view
# without redirection (it also runs where Windows has no 32-bit layer, such as
# a 64-bit-only Wine). It installs into Program Files for all users, adds a
# Start-menu folder with the program, the read-me and the uninstaller and an
# entry in the list of installed programs, and runs without questions with /S,
# as does its uninstaller.

# The read-me, with the picture host this build asks and Windows line ends.
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/readme.txt"
               "${PROJECT_BINARY_DIR}/packaging/README.txt" @ONLY NEWLINE_STYLE CRLF)

install(TARGETS show-viewer RUNTIME DESTINATION .)
install(FILES "${PROJECT_BINARY_DIR}/packaging/README.txt" DESTINATION .)

set(CPACK_GENERATOR "ZIP;NSIS64")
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
set(CPACK_PACKAGE_CHECKSUM SHA256)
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
# There is no licence text to agree to; CPack would show a placeholder.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# An older copy is uninstalled first (without asking, under /S).
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Script lines placed before the sections: the 64-bit target, and, after a
# successful uninstall, the vendor key that CPack's uninstaller leaves behind
# once it has emptied it (HKLM\Software\Show Viewer).
set(CPACK_NSIS_DEFINES [=[
  Target amd64-unicode

Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "Software\Show Viewer"
FunctionEnd
]=])

include(CPack)
