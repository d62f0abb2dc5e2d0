// The fatal-error path of the window program on Windows: one message box with
// the error's text, then the end of the process with exit code -1.
//
// InstallFatalErrorBox makes ShowFatalErrorBox the handler of FatalError (and
// so of OutOfMemory, common/fatal_error.h). The box may come up on any
// thread. A second fatal error while the first box is up (one that building
// the box itself runs into, say) shows no box of its own and ends the process
// at once, with -1 all the same.
#ifndef SHOW_VIEWER_APP_WIN32_FATAL_ERROR_BOX_H
#define SHOW_VIEWER_APP_WIN32_FATAL_ERROR_BOX_H

#include <string_view>

// `message` is UTF-8.
[[noreturn]] void ShowFatalErrorBox(std::string_view message);
void InstallFatalErrorBox();

#endif
