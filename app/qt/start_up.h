// The start of the window program on Linux, usable on its own (and by tests).
//
// StartMainWindow: builds MainWindow, shows it centred and active with the
// focus in AccountEdit; a window that cannot be built is a fatal error.
#ifndef SHOW_VIEWER_APP_QT_START_UP_H
#define SHOW_VIEWER_APP_QT_START_UP_H

class MainWindow;

MainWindow* StartMainWindow();

#endif
