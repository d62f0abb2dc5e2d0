/*
 * Points Qt's per-user settings at a path that cannot exist, then builds, places, shows and
 * activates the main window, stopping with a fatal error if its form is incomplete or no native
 * window appears.
 */
#include "app/qt/start_up.h"

#include <QSettings>
#include <QString>
#include <QWindow>

#include "app/core/form.h"
#include "app/qt/main_window.h"
#include "common/fatal_error.h"

void KeepNoSettings() {
  const QString nowhere = QStringLiteral("/dev/null/show-viewer");
  // Both formats are redirected, so settings kept in either format end up at the same unreachable
  // path.
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, nowhere);
}

MainWindow* StartMainWindow() {
  auto* window = new MainWindow;
  if (!window->FormComplete()) {
    FatalError(kWindowDescriptionFailed);
  }
  window->PlaceOnScreen();
  window->show();
  window->PlaceOnScreen();
  window->activateWindow();
  if (!window->isVisible() || !window->windowHandle()) {
    FatalError(kStartWindowFailed);
  }
  return window;
}
