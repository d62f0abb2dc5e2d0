#include "app/qt/window_keys.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

bool TakesFocus(const QWidget* control) {
  return control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus);
}

void MoveFocus(const QList<QWidget*>& focusOrder, bool forward) {
  const qsizetype count = focusOrder.size();
  if (count == 0) return;
  qsizetype at = -1;
  for (qsizetype i = 0; i < count; ++i) {
    if (focusOrder[i]->hasFocus()) at = i;
  }
  // Without a focused control, Tab starts at the first and Shift+Tab at the last.
  if (at < 0) at = forward ? count - 1 : 0;
  for (qsizetype step = 1; step <= count; ++step) {
    const qsizetype next = forward ? (at + step) % count : (at - step % count + count) % count;
    QWidget* control = focusOrder[next];
    if (TakesFocus(control)) {
      control->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

}  // namespace

bool HandleWindowKey(QWidget* window, const QList<QWidget*>& focusOrder, const QKeyEvent& key) {
  const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
  switch (key.key()) {
    case Qt::Key_Escape:
      if (held & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) return false;
      window->close();
      return true;
    case Qt::Key_F4:
      // Alt+F4 normally never gets here: the window manager takes it and closes
      // the window. Where none does (no window manager, or one without that
      // binding), the window closes itself, as it does for Esc.
      if (held != Qt::AltModifier) return false;
      window->close();
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
      MoveFocus(focusOrder, key.key() == Qt::Key_Tab && !(held & Qt::ShiftModifier));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F1:
      return true;
    default:
      return false;
  }
}
