// MainWindow: the tool's one window, built from the compiled-in form
// main_window.ui: PromptLabel, AccountEdit, ShowButton and ShowPicture at fixed
// places on a client area of the button-face colour, with a fixed frame that
// has a system menu and a close box but no minimise or maximise button.
//
// The window is a top-level of its own (its own taskbar entry) and sees every
// key before its controls do (window_keys.h). A click on ShowButton emits
// LookupRequested; whoever runs the lookup connects to it (show_lookup.h).
// Closing the window, by any means, destroys it and its controls in the next
// event pass: hold it through a QPointer.
#ifndef SHOW_VIEWER_APP_WINDOW_MAIN_WINDOW_H
#define SHOW_VIEWER_APP_WINDOW_MAIN_WINDOW_H

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

#include "common/text.h"

class QLabel;
class QLineEdit;
class QPushButton;
class PictureBox;

namespace Ui {
class MainWindow;
}

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;

  // The caption: the title text of the form followed by the maker's account.
  static QString Caption();

  // True when the form produced every control it describes.
  bool FormComplete() const;
  // Sets the outer size and the centred position; call again once the
  // window manager has put its frame on.
  void PlaceOnScreen();

  QString AccountText() const;
  void SetPicture(const Bytes& bytes);

  QLabel* promptLabel() const;
  QLineEdit* accountEdit() const;
  QPushButton* showButton() const;
  PictureBox* showPicture() const;

 signals:
  void LookupRequested();

 public slots:
  // Bound to ShowButton's click in the form.
  void RequestLookup();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QList<QWidget*> FocusOrder() const;

  std::unique_ptr<Ui::MainWindow> ui_;
  bool placedWithFrame_ = false;
};

#endif
