// The keys that MainWindow handles itself, before the focused control sees them.
//
// Esc with neither Ctrl, Shift nor Alt closes the window, and so does Alt+F4
// when the window manager leaves that key to the window; Tab and Shift+Tab
// move the focus round the controls in focus order, counting only visible,
// enabled controls that take the focus; Enter (either key) and F1 are
// swallowed so that they do nothing. Every other key goes on to the control.
#ifndef SHOW_VIEWER_APP_QT_WINDOW_KEYS_H
#define SHOW_VIEWER_APP_QT_WINDOW_KEYS_H

#include <QList>

class QKeyEvent;
class QWidget;

// Returns true when the key was taken here and must not reach the control.
bool HandleWindowKey(QWidget* window, const QList<QWidget*>& focusOrder, const QKeyEvent& key);

#endif
