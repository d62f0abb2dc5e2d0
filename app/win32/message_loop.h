// The event loop of the window program on Windows.
//
// DispatchThreadMessage: a message for MainWindow or one of its controls goes
// first to the window's own keys (window_keys.h), then to IsDialogMessage
// (Tab and Shift+Tab), which dispatches it; any other message is translated
// and dispatched as usual. The event pass (event_pass.h) dispatches through
// it too.
// RunMessageLoop: takes and dispatches messages until the quit request, and
// returns the code that it carries.
#ifndef SHOW_VIEWER_APP_WIN32_MESSAGE_LOOP_H
#define SHOW_VIEWER_APP_WIN32_MESSAGE_LOOP_H

#include <windows.h>

void DispatchThreadMessage(MSG& msg);
int RunMessageLoop();

#endif
