// What the picture box's context menu does on Linux: the menu itself, copying
// the picture to Qt's clipboard and saving it through Qt's file dialog. The
// rules (texts, which items are enabled, the suggested name, the filter, the
// safe write) are the app core's (app/core/picture_menu.h, common/save_file.h).
//
// Nothing here runs an event loop of its own: the menu pops up, and the save
// dialog and the message boxes open window-modal, each returning at once, so
// that a lookup whose event pass opened them goes on downloading and the
// animation goes on moving. "Save as" takes the picture's bytes, account and
// format when its dialog opens: a lookup that ends while the dialog is open
// does not change what is written. The dialog and the boxes are children of
// the window: closing the window takes them with it, and nothing is written.
//
// Copy puts the frame on the screen at natural size on the clipboard as an
// image, which Qt offers as image/png among others. Where the clipboard
// belongs to the display server (X11, Wayland) and the program could not
// take it, a message says so; taking it never waits for another program.
#ifndef SHOW_VIEWER_APP_QT_PICTURE_ACTIONS_H
#define SHOW_VIEWER_APP_QT_PICTURE_ACTIONS_H

#include <QFileDialog>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <string>

class QWidget;
class PictureBox;

class PictureActions : public QObject {
  Q_OBJECT
 public:
  // `window` parents the menu, the dialog and the message boxes.
  PictureActions(QWidget* window, PictureBox* box);

  // The context menu at `globalPosition`; its items are disabled while no
  // picture shows.
  void OpenMenu(const QPoint& globalPosition);
  // Both do nothing while no picture shows.
  void CopyPicture();
  void SavePicture();

  // The save dialog while it is open (for tests); null otherwise.
  QFileDialog* SaveDialog() const { return saveDialog_; }

 private:
  void ShowMessage(const char* title, const std::string& text);

  QWidget* window_;
  PictureBox* box_;
  QPointer<QFileDialog> saveDialog_;
};

#endif
