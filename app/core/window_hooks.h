// What a view hands to the layers below it at start-up, in one call: the
// fatal-error box (common/fatal_error.h) and the event pass that WebRequest
// runs before each read of a body (web/event_pass.h).
//
// The box shows the message (UTF-8) and ends the process with -1. The event
// pass dispatches what is pending without waiting and leaves a quit request
// for the main loop, so a download runs to its end and the loop ends after it.
#ifndef SHOW_VIEWER_APP_CORE_WINDOW_HOOKS_H
#define SHOW_VIEWER_APP_CORE_WINDOW_HOOKS_H

#include "common/fatal_error.h"
#include "web/event_pass.h"

void InstallWindowHooks(FatalErrorHandler fatalErrorBox, EventPassHook eventPass);

#endif
