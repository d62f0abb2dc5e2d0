// The event pass that WebRequest runs before each read of a body, on Windows.
//
// PassPendingMessages dispatches every message that is pending, as the
// message loop does (message_loop.h), without waiting for more, and stops at
// a quit request, which it leaves in the queue: a download goes on to its
// end, and the main loop ends after it. The window program installs it
// through the app core's InstallWindowHooks. Event-loop thread.
#ifndef SHOW_VIEWER_APP_WIN32_EVENT_PASS_H
#define SHOW_VIEWER_APP_WIN32_EVENT_PASS_H

void PassPendingMessages();

#endif
