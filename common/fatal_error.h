// The one way the program ends on an error it cannot go on from: a missing
// client library or operation, a window that cannot be built, an allocation
// that cannot be met.
//
// The window layer installs a handler that shows one message box; without
// one, the message goes to standard error. Either way the process then ends
// with exit code -1. The handler must not return; if it does, the process
// still ends with -1.
#ifndef SHOW_VIEWER_COMMON_FATAL_ERROR_H
#define SHOW_VIEWER_COMMON_FATAL_ERROR_H

#include <cstddef>
#include <string_view>

// message is UTF-8.
using FatalErrorHandler = void (*)(std::string_view message);

void SetFatalErrorHandler(FatalErrorHandler handler);

[[noreturn]] void FatalError(std::string_view message);

// Ends the process because an allocation of `bytes` bytes could not be met;
// the message names the byte count.
[[noreturn]] void OutOfMemory(std::size_t bytes);

#endif
