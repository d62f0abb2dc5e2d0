// LookupController: runs the core's ShowLookup for each LookupRequested of
// its window, through a queued connection, so that the lookup starts from the
// event loop and not from inside the button's own event handling. It is the
// lookup's view of the window: it does not belong to the window, outlives it,
// and tells the lookup when the window has gone.
#ifndef SHOW_VIEWER_APP_QT_LOOKUP_CONTROLLER_H
#define SHOW_VIEWER_APP_QT_LOOKUP_CONTROLLER_H

#include <QObject>
#include <QPointer>

#include "app/core/show_lookup.h"
#include "app/qt/main_window.h"
#include "common/text.h"

class LookupController : public QObject, private LookupView {
  Q_OBJECT
 public:
  LookupController(MainWindow* window, Text pictureHost);

 signals:
  // After each lookup, whether or not the window still exists.
  void LookupFinished();

 public slots:
  void Run();

 private:
  bool WindowAlive() const override;
  Text AccountGbk() const override;
  void SetPicture(Bytes bytes, const Text& account) override;

  QPointer<MainWindow> window_;
  const Text pictureHost_;
};

#endif
