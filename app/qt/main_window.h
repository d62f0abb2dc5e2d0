// MainWindow on Linux: the tool's one window, a Qt widget built from the
// app core's form (app/core/form.h): PromptLabel, AccountEdit, ShowButton and
// ShowPicture at the form's places on a client area of the button-face
// colour, with a fixed frame that has a system menu and a close box but no
// minimise or maximise button, and the form's caption. Qt scales the whole
// window by the screen's scale factor itself. On Wayland, where the
// compositor may maximise any window and then imposes its size, the form's
// size is the window's least size instead, and the form stays at its place in
// a larger window; the compositor places the window.
//
// The window is a top-level of its own (its own taskbar entry) and sees every
// key before its controls do (window_keys.h). A click on ShowButton emits
// LookupRequested; LookupController (lookup_controller.h) runs the lookup.
//
// The picture box's menu (picture_actions.h) opens on a right-click on the
// box, and from the keyboard by the Menu key or Shift+F10 while ShowButton
// has the focus (Qt on X11 turns only the Menu key into a context-menu
// event); AccountEdit keeps its own text menu. Ctrl+S anywhere in the window
// opens the save dialog while a picture shows. PromptLabel is AccountEdit's
// buddy, so that screen readers name the edit by the label.
// Closing the window, by any means, destroys it and its controls in the next
// event pass: hold it through a QPointer.
#ifndef SHOW_VIEWER_APP_QT_MAIN_WINDOW_H
#define SHOW_VIEWER_APP_QT_MAIN_WINDOW_H

#include <QList>
#include <QString>
#include <QWidget>

#include "common/text.h"

class QLabel;
class QLineEdit;
class QPushButton;
class PictureActions;
class PictureBox;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;

  // True when every control of the form was built.
  bool FormComplete() const;
  // Sets the outer size (on Wayland the least one) and the centred position
  // (which Wayland ignores); call again once the window manager has put its
  // frame on.
  void PlaceOnScreen();

  QString AccountText() const;
  void SetPicture(Bytes bytes, const Text& account = Text());

  QLabel* promptLabel() const { return promptLabel_; }
  QLineEdit* accountEdit() const { return accountEdit_; }
  QPushButton* showButton() const { return showButton_; }
  PictureBox* pictureBox() const { return pictureBox_; }
  PictureActions* pictureActions() const { return pictureActions_; }

 signals:
  void LookupRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QList<QWidget*> FocusOrder() const;
  // ShowButton's keys and context-menu events: true when taken here.
  bool HandleButtonMenu(QEvent* event);

  QLabel* promptLabel_ = nullptr;
  QLineEdit* accountEdit_ = nullptr;
  QPushButton* showButton_ = nullptr;
  PictureBox* pictureBox_ = nullptr;
  PictureActions* pictureActions_ = nullptr;
  bool placedWithFrame_ = false;
};

#endif
