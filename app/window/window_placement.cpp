#include "app/window/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QPoint CentredOuterPosition(const QRect& screen, QSize outer) {
  // Integer division truncates toward zero, also for a screen smaller than the window.
  return {screen.left() + (screen.width() - outer.width()) / 2,
          screen.top() + (screen.height() - outer.height()) / 2};
}

QSize ClientSizeFor(QSize outer, const QMargins& frame) {
  return {outer.width() - frame.left() - frame.right(),
          outer.height() - frame.top() - frame.bottom()};
}

void PlaceCentred(QWidget* window, QSize outer) {
  const QWindow* handle = window->windowHandle();
  const QMargins frame = handle ? handle->frameMargins() : QMargins();
  window->setFixedSize(ClientSizeFor(outer, frame));
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // For a top-level widget, move() places the outer corner, frame included.
  window->move(CentredOuterPosition(screen->geometry(), outer));
}
