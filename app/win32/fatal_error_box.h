// The fatal-error path of the window program on Windows: one message box with
// the error's text, then the end of the process with exit code -1.
//
// The window program installs ShowFatalErrorBox as the handler of FatalError
// (and so of OutOfMemory, common/fatal_error.h) through InstallWindowHooks.
// The box may come up on any thread. FatalError calls its handler once: a
// second fatal error while the first box is up (one that building the box
// itself runs into, say) shows no box of its own and ends the process at
// once, with -1 all the same.
#ifndef SHOW_VIEWER_APP_WIN32_FATAL_ERROR_BOX_H
#define SHOW_VIEWER_APP_WIN32_FATAL_ERROR_BOX_H

#include <string_view>

// `message` is UTF-8.
[[noreturn]] void ShowFatalErrorBox(std::string_view message);

#endif
