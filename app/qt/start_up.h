// Start-up pieces of the window program, each usable on its own (and by tests).
//
// PassPendingEvents: the event pass, one QCoreApplication::processEvents(),
// which dispatches what is pending and returns; a quit request made
// meanwhile only marks the main loop to end, so a running download is not cut
// short and the loop ends after it.
// ShowFatalErrorBox: one message box, then the end of the process with exit
// code -1 once the box is dismissed.
// InstallWindowHooks: both of the above, through the app core.
// KeepNoSettings: Qt's own widgets keep no settings on disk. Qt's file dialog
// writes its history and last folder into the user's QtProject.conf when it
// closes; the program writes no file that the user did not ask for, so
// Qt's user settings are pointed at a folder that can never exist (a path
// below /dev/null): reading them finds nothing and writing them fails
// quietly. Call before any Qt object that keeps settings exists.
// StartMainWindow: builds MainWindow, shows it centred and active with the
// focus in AccountEdit; a window that cannot be built is a fatal error.
#ifndef SHOW_VIEWER_APP_QT_START_UP_H
#define SHOW_VIEWER_APP_QT_START_UP_H

#include <string_view>

class MainWindow;

void PassPendingEvents();
[[noreturn]] void ShowFatalErrorBox(std::string_view message);
void InstallWindowHooks();
void KeepNoSettings();

MainWindow* StartMainWindow();

#endif
