// The show-viewer program: one window in which an account's picture is looked
// up on the picture server and shown. No command line, no environment, no
// files: everything is compiled in, the picture host included
// (app/core/picture_host.h).
#include <QApplication>
#include <QPointer>

#include "app/core/picture_host.h"
#include "app/core/window_hooks.h"
#include "app/qt/event_pass.h"
#include "app/qt/fatal_error_box.h"
#include "app/qt/font_config_warm_up.h"
#include "app/qt/lookup_controller.h"
#include "app/qt/main_window.h"
#include "app/qt/start_up.h"
#include "web/client_library.h"

int main(int argc, char** argv) {
  // The picture box is a native window of its own; its siblings need not be.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  // The font configuration loads on its own thread while Qt connects to the
  // display; the window's text controls need it before the window can show.
  FontConfigWarmUp fontConfig;
  QApplication application(argc, argv);  // Qt needs them; the program reads none
  fontConfig.Wait();
  InstallWindowHooks(&ShowFatalErrorBox, &PassPendingEvents);
  KeepNoSettings();

  QPointer<MainWindow> window = StartMainWindow();
  LookupController lookups(window.data(), PictureHost());
  QApplication::exec();

  delete window.data();  // normally gone already: closing destroys it
  ReleaseClientLibrary();
  return 0;
}
