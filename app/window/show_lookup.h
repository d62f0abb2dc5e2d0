// ShowLookup: one press of ShowButton, from the typed account to the picture.
//
// The address is the picture host, "/", the account text exactly as typed
// (converted to GBK, nothing trimmed, checked or escaped) and "/10/00/00.gif",
// with no scheme. The bytes that WebRequest returns go to ShowPicture whatever
// they hold. WebRequest handles events while it downloads, so a lookup may run
// inside another one and the window may be closed meanwhile: the picture is
// set only if the window still exists when the download is over.
#ifndef SHOW_VIEWER_APP_WINDOW_SHOW_LOOKUP_H
#define SHOW_VIEWER_APP_WINDOW_SHOW_LOOKUP_H

#include <QObject>
#include <QPointer>

#include "app/base/picture_address.h"
#include "app/window/main_window.h"
#include "common/text.h"

// Runs one lookup for `window` against `pictureHost`; returns when it is over.
void ShowLookup(MainWindow* window, const Text& pictureHost);

// Runs ShowLookup for each LookupRequested of its window, through a queued
// connection, so that the lookup starts from the event loop and not from
// inside the button's own event handling. It does not belong to the window
// and may outlive it.
class LookupController : public QObject {
  Q_OBJECT
 public:
  LookupController(MainWindow* window, Text pictureHost);

 signals:
  // After each lookup, whether or not the window still exists.
  void LookupFinished();

 public slots:
  void Run();

 private:
  QPointer<MainWindow> window_;
  const Text pictureHost_;
};

#endif
