# Cross build for 64-bit Windows with mingw-w64 (posix threads, so that
# std::thread and std::jthread work). Everything is linked statically: the
# executables import only DLLs that Windows itself ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SHOW_VIEWER_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SHOW_VIEWER_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SHOW_VIEWER_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SHOW_VIEWER_MINGW_TRIPLE}-windres)

# Headers and libraries come from the target's tree only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${SHOW_VIEWER_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread go inside each executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
