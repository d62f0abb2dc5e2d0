#include "app/qt/fatal_error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "app/core/form.h"

void ShowFatalErrorBox(std::string_view message) {
  // FatalError takes its handler away before it calls it, so a second fatal
  // error while the box is being built (out of memory, say) goes to standard
  // error instead of coming back here.
  const bool onGuiThread = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
  if (onGuiThread) {
    QMessageBox::critical(
        nullptr, QString::fromUtf8(kFatalErrorTitle),
        QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
  } else {
    std::fprintf(stderr, "show-viewer: %.*s\n", static_cast<int>(message.size()), message.data());
  }
  std::_Exit(-1);
}
