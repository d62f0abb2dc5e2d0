/*
 * Runs one lookup from the typed account to the picture, and lets a controller start one each time
 * the window asks, from the event loop.
 */
#include "app/window/show_lookup.h"

#include <utility>

#include "common/gbk.h"
#include "web/web_request.h"

void ShowLookup(MainWindow* window, const Text& pictureHost) {
  QPointer<MainWindow> alive(window);
  if (!alive) return;
  const Text address = PictureAddress(pictureHost, GbkFromUtf8(alive->AccountText().toStdString()));
  const Bytes body = WebRequest(address);
  // The window may have been closed in one of WebRequest's event passes.
  if (alive) alive->SetPicture(body);
}

LookupController::LookupController(MainWindow* window, Text pictureHost)
    : window_(window), pictureHost_(std::move(pictureHost)) {
  if (window) {
    connect(window, &MainWindow::LookupRequested, this, &LookupController::Run,
            Qt::QueuedConnection);
  }
}

void LookupController::Run() {
  // window_ is null once the window is gone; ShowLookup then returns at once, and LookupFinished
  // is still emitted.
  ShowLookup(window_.data(), pictureHost_);
  emit LookupFinished();
}
