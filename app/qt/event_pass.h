// The event pass that WebRequest runs before each read of a body, on Linux:
// one QCoreApplication::processEvents(), which dispatches what is pending and
// returns without waiting for more. A quit request made meanwhile only marks
// the main loop to end, so a running download is not cut short and the loop
// ends after it. The window program installs it through the app core's
// InstallWindowHooks. GUI thread only.
#ifndef SHOW_VIEWER_APP_QT_EVENT_PASS_H
#define SHOW_VIEWER_APP_QT_EVENT_PASS_H

void PassPendingEvents();

#endif
