/*
 * Connects the window's lookup request to the core's ShowLookup and acts as its LookupView,
 * reading the account and handing the picture to the window.
 */
#include "app/qt/lookup_controller.h"

#include <utility>

#include "common/gbk.h"

LookupController::LookupController(MainWindow* window, Text pictureHost)
    : window_(window), pictureHost_(std::move(pictureHost)) {
  if (window) {
    connect(window, &MainWindow::LookupRequested, this, &LookupController::Run,
            Qt::QueuedConnection);
  }
}

void LookupController::Run() {
  ShowLookup(*this, pictureHost_);
  emit LookupFinished();
}

// QPointer turns null once the window is destroyed, and AccountGbk and SetPicture use window_
// without checking it.
bool LookupController::WindowAlive() const { return !window_.isNull(); }

Text LookupController::AccountGbk() const {
  return GbkFromUtf8(window_->AccountText().toStdString());
}

void LookupController::SetPicture(Bytes bytes, const Text& account) {
  window_->SetPicture(std::move(bytes), account);
}
