// The event loop of the window program and the event pass that WebRequest
// runs before each read of a body.
//
// DispatchThreadMessage: a message for MainWindow or one of its controls goes
// first to the window's own keys (window_keys.h), then to IsDialogMessage
// (Tab and Shift+Tab), which dispatches it; any other message is translated
// and dispatched as usual.
// RunMessageLoop: takes and dispatches messages until the quit request, and
// returns the code that it carries.
// PassPendingMessages: the event pass. It dispatches every message that is
// pending, without waiting for more, and stops at a quit request, which it
// leaves in the queue: a download goes on to its end, and the main loop ends
// after it. The program installs it as WebRequest's event pass
// (app/core/window_hooks.h).
#ifndef SHOW_VIEWER_APP_WIN32_MESSAGE_LOOP_H
#define SHOW_VIEWER_APP_WIN32_MESSAGE_LOOP_H

#include <windows.h>

void DispatchThreadMessage(MSG& msg);
int RunMessageLoop();
void PassPendingMessages();

#endif
