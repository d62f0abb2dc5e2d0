/*
 * Hooks the web layer's event passes and fatal errors to Qt, then creates, places and shows the
 * main window, ending the process if any of that fails.
 */
#include "app/window/start_up.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QThread>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "app/window/main_window.h"
#include "common/fatal_error.h"
#include "web/event_pass.h"

void PassPendingEvents() { QCoreApplication::processEvents(); }

void InstallEventPass() { SetEventPassHook(&PassPendingEvents); }

void ShowFatalErrorBox(std::string_view message) {
  // A second fatal error while the box is being built (out of memory, say)
  // must not recurse: it goes to standard error instead.
  static std::atomic<bool> showing{false};
  // exchange hands back the old value, so only the first caller sees false; any later or
  // concurrent one writes to standard error.
  const bool first = !showing.exchange(true);
  const bool onGuiThread =
      qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
      QThread::currentThread() == QCoreApplication::instance()->thread();
  if (first && onGuiThread) {
    QMessageBox::critical(nullptr, QStringLiteral("Show Viewer"),
                          QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
  } else {
    std::fprintf(stderr, "show-viewer: %.*s\n", static_cast<int>(message.size()), message.data());
  }
  // Ends at once, without atexit handlers or static destructors.
  std::_Exit(-1);
}

void InstallFatalErrorBox() { SetFatalErrorHandler(&ShowFatalErrorBox); }

MainWindow* StartMainWindow() {
  auto* window = new MainWindow;
  if (!window->FormComplete()) {
    FatalError("Loading the window description failed.");
  }
  // Before show() there is no native handle, so this sizes without a frame. Afterwards it is
  // redone with whatever frame is then known, and MainWindow::event redoes it at the first
  // activation if none was.
  window->PlaceOnScreen();
  window->show();
  window->PlaceOnScreen();
  window->activateWindow();
  if (!window->isVisible() || !window->windowHandle()) {
    FatalError("Loading the start window failed.");
  }
  return window;
}
