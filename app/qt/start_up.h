// The start of the window program on Linux, usable on its own (and by tests).
//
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

class MainWindow;

void KeepNoSettings();

MainWindow* StartMainWindow();

#endif
