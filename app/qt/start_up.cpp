#include "app/qt/start_up.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QString>
#include <QThread>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "app/core/form.h"
#include "app/core/window_hooks.h"
#include "app/qt/main_window.h"
#include "common/fatal_error.h"

void PassPendingEvents() { QCoreApplication::processEvents(); }

void ShowFatalErrorBox(std::string_view message) {
  // FatalError takes its handler away before it calls it, so a second fatal
  // error while the box is being built (out of memory, say) goes to standard
  // error instead of coming back here.
  const bool onGuiThread =
      qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
      QThread::currentThread() == QCoreApplication::instance()->thread();
  if (onGuiThread) {
    QMessageBox::critical(nullptr, QString::fromUtf8(kFatalErrorTitle),
                          QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
  } else {
    std::fprintf(stderr, "show-viewer: %.*s\n", static_cast<int>(message.size()), message.data());
  }
  std::_Exit(-1);
}

void KeepNoSettings() {
  const QString nowhere = QStringLiteral("/dev/null/show-viewer");
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, nowhere);
}

void InstallWindowHooks() { ::InstallWindowHooks(&ShowFatalErrorBox, &PassPendingEvents); }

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
