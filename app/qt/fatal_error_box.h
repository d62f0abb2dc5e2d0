// The fatal-error path of the window program on Linux: one message box with
// the error's text, then the end of the process with exit code -1 once the
// box is dismissed.
//
// The window program installs ShowFatalErrorBox as the handler of FatalError
// (and so of OutOfMemory, common/fatal_error.h) through the app core's
// InstallWindowHooks. The box shows on the GUI thread only; on any other
// thread, or before the application exists, the message goes to standard
// error instead. FatalError calls its handler once: a second fatal error
// while the box is being built ends the process without a box of its own.
#ifndef SHOW_VIEWER_APP_QT_FATAL_ERROR_BOX_H
#define SHOW_VIEWER_APP_QT_FATAL_ERROR_BOX_H

#include <string_view>

// `message` is UTF-8.
[[noreturn]] void ShowFatalErrorBox(std::string_view message);

#endif
