#include "app/window/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include "app/picturebox/picture_box.h"
#include "app/window/program_icon.h"
#include "app/window/window_keys.h"
#include "app/window/window_placement.h"
#include "ui_main_window.h"

#ifndef MAKER_ACCOUNT
#error "MAKER_ACCOUNT must be defined by the build"
#endif

namespace {

// The client area, the label and the picture box show the button-face colour;
// the edit box shows black on white, and its selection is not drawn while the
// window is inactive (the selection is hidden whenever the box lacks focus).
void SetColours(QWidget* window, QLabel* label, QLineEdit* edit) {
  window->setBackgroundRole(QPalette::Button);
  window->setAutoFillBackground(true);

  label->setBackgroundRole(QPalette::Button);
  label->setAutoFillBackground(true);
  QPalette labelPalette = label->palette();
  labelPalette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(labelPalette);

  QPalette editPalette = edit->palette();
  editPalette.setColor(QPalette::Base, Qt::white);
  editPalette.setColor(QPalette::Text, Qt::black);
  for (QPalette::ColorGroup group : {QPalette::Inactive, QPalette::Disabled}) {
    editPalette.setColor(group, QPalette::Highlight, Qt::white);
    editPalette.setColor(group, QPalette::HighlightedText, Qt::black);
  }
  edit->setPalette(editPalette);
}

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr), ui_(std::make_unique<Ui::MainWindow>()) {
  ui_->setupUi(this);
  setWindowTitle(Caption());
  // A fixed dialog-style frame: system menu and close box, nothing to minimise
  // or maximise; an ordinary top-level with a taskbar entry of its own.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowIcon(ProgramIcon());
  if (!FormComplete()) return;
  SetColours(this, ui_->PromptLabel, ui_->AccountEdit);
  ui_->AccountEdit->setMaxLength(32767);
  ui_->ShowButton->setAutoDefault(false);
  ui_->ShowButton->setDefault(false);
  setFixedSize(kMainWindowOuterSize);
  installEventFilter(this);
  for (QWidget* control : FocusOrder()) control->installEventFilter(this);
  ui_->AccountEdit->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() = default;

QString MainWindow::Caption() {
  return QStringLiteral("Vistrel Ombrun制作 ") + QStringLiteral(MAKER_ACCOUNT);
}

bool MainWindow::FormComplete() const {
  return ui_->PromptLabel && ui_->AccountEdit && ui_->ShowButton && ui_->ShowPicture &&
         findChild<QLabel*>(QStringLiteral("PromptLabel")) == ui_->PromptLabel &&
         findChild<QLineEdit*>(QStringLiteral("AccountEdit")) == ui_->AccountEdit &&
         findChild<QPushButton*>(QStringLiteral("ShowButton")) == ui_->ShowButton &&
         findChild<PictureBox*>(QStringLiteral("ShowPicture")) == ui_->ShowPicture;
}

void MainWindow::PlaceOnScreen() {
  PlaceCentred(this, kMainWindowOuterSize);
  const QWindow* handle = windowHandle();
  if (handle && !handle->frameMargins().isNull()) placedWithFrame_ = true;
}

QString MainWindow::AccountText() const { return ui_->AccountEdit->text(); }

void MainWindow::SetPicture(const Bytes& bytes) { ui_->ShowPicture->SetPictureBytes(bytes); }

QLabel* MainWindow::promptLabel() const { return ui_->PromptLabel; }
QLineEdit* MainWindow::accountEdit() const { return ui_->AccountEdit; }
QPushButton* MainWindow::showButton() const { return ui_->ShowButton; }
PictureBox* MainWindow::showPicture() const { return ui_->ShowPicture; }

QList<QWidget*> MainWindow::FocusOrder() const { return {ui_->AccountEdit, ui_->ShowButton}; }

void MainWindow::RequestLookup() { emit LookupRequested(); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    return HandleWindowKey(this, FocusOrder(), *static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
  // A window manager reports its frame only once the window is mapped; fit the
  // outer size to it the first time the window becomes active.
  if (event->type() == QEvent::WindowActivate && !placedWithFrame_) PlaceOnScreen();
  return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // Destroy the window with its controls as soon as events are next handled.
  // Not deleteLater(): a deferred delete waits for the outermost loop, while a
  // lookup that is downloading keeps handling events in nested passes.
  QPointer<MainWindow> self(this);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [self] { delete self.data(); }, Qt::QueuedConnection);
}
