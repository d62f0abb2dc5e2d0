// The show-viewer program on Windows: one window in which an account's picture
// is looked up on the picture server and shown. No command line, no
// environment, no files: everything is compiled in, the picture host included
// (app/core/picture_host.h).
#include <windows.h>

#include "app/core/form.h"
#include "app/core/picture_host.h"
#include "app/core/window_hooks.h"
#include "app/win32/event_pass.h"
#include "app/win32/fatal_error_box.h"
#include "app/win32/main_window.h"
#include "app/win32/message_loop.h"
#include "common/fatal_error.h"
#include "web/client_library.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  InstallWindowHooks(&ShowFatalErrorBox, &PassPendingMessages);

  if (!MainWindow::RegisterWindowClass(instance)) {
    FatalError(kWindowDescriptionFailed);
  }
  MainWindow window{PictureHost()};
  if (!window.Create(instance)) FatalError(kStartWindowFailed);
  window.Show();
  const int code = RunMessageLoop();

  ReleaseClientLibrary();
  return code;
}
