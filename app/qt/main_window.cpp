#include "app/qt/main_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <utility>

#include "app/core/form.h"
#include "app/qt/picture_actions.h"
#include "app/qt/picture_box.h"
#include "app/qt/platform_name.h"
#include "app/qt/program_icon.h"
#include "app/qt/qt_rect.h"
#include "app/qt/window_keys.h"

namespace {

// Wayland's compositors decide the size of a maximised or full-screen window.
bool CompositorImposesSizes() { return OnWayland(); }

// Gives a control of the form its name, place and text.
template <typename Control>
Control* Place(Control* control, const FormControl& form) {
  control->setObjectName(QString::fromLatin1(form.name));
  control->setGeometry(ToQRect(form.rect));
  return control;
}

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

MainWindow::MainWindow() : QWidget(nullptr) {
  setWindowTitle(QString::fromStdString(Caption()));
  // A fixed dialog-style frame: system menu and close box, nothing to minimise
  // or maximise; an ordinary top-level with a taskbar entry of its own.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowIcon(ProgramIcon());

  // Focus order is creation order: AccountEdit, then ShowButton.
  promptLabel_ = Place(new QLabel(QString::fromUtf8(kPromptLabel.text), this), kPromptLabel);
  promptLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  promptLabel_->setWordWrap(false);
  accountEdit_ = Place(new QLineEdit(QString::fromUtf8(kAccountEdit.text), this), kAccountEdit);
  // As long as the control allows: no limit of our own.
  accountEdit_->setMaxLength(32767);
  showButton_ = Place(new QPushButton(QString::fromUtf8(kShowButton.text), this), kShowButton);
  showButton_->setAutoDefault(false);
  showButton_->setDefault(false);
  pictureBox_ = Place(new PictureBox(this), kShowPicture);
  connect(showButton_, &QPushButton::clicked, this, &MainWindow::LookupRequested);
  promptLabel_->setBuddy(accountEdit_);

  pictureActions_ = new PictureActions(this, pictureBox_);
  connect(pictureBox_, &PictureBox::MenuRequested, pictureActions_, &PictureActions::OpenMenu);
  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  save->setContext(Qt::WindowShortcut);
  connect(save, &QShortcut::activated, pictureActions_, &PictureActions::SavePicture);

  SetColours(this, promptLabel_, accountEdit_);
  setFixedSize(QSize(kMainWindowOuterSize.width, kMainWindowOuterSize.height));
  installEventFilter(this);
  for (QWidget* control : FocusOrder()) control->installEventFilter(this);
  accountEdit_->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() = default;

bool MainWindow::FormComplete() const {
  return promptLabel_ && accountEdit_ && showButton_ && pictureBox_;
}

void MainWindow::PlaceOnScreen() {
  const QWindow* handle = windowHandle();
  const QMargins frame = handle ? handle->frameMargins() : QMargins();
  // The form's size is the outer one; the client area is what the frame leaves
  // (all of it where no frame is reported: no window manager, offscreen).
  const QSize client(kMainWindowOuterSize.width - frame.left() - frame.right(),
                     kMainWindowOuterSize.height - frame.top() - frame.bottom());
  if (CompositorImposesSizes()) {
    // A Wayland compositor may maximise any window (weston by a key of its
    // own, Qt's title bar by its button) and then requires the size it sends:
    // a window that keeps a fixed size is disconnected. So the form's size is
    // the least, and a larger window shows the form at its place over the
    // button face.
    setMinimumSize(client);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) resize(client);
  } else {
    setFixedSize(client);
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const Point at = CentredOuterPosition(
        Rect::At({area.x(), area.y()}, {area.width(), area.height()}), kMainWindowOuterSize);
    // For a top-level widget, move() places the outer corner, frame included.
    move(at.x, at.y);
  }
  if (!frame.isNull()) placedWithFrame_ = true;
}

QString MainWindow::AccountText() const { return accountEdit_->text(); }

void MainWindow::SetPicture(Bytes bytes, const Text& account) {
  pictureBox_->SetPicture(std::move(bytes), account);
}

QList<QWidget*> MainWindow::FocusOrder() const {
  QList<QWidget*> order;
  for (const FormControl* control : kFocusOrder)
    order.append(findChild<QWidget*>(QString::fromLatin1(control->name)));
  return order;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == showButton_ && HandleButtonMenu(event)) return true;
  if (event->type() == QEvent::KeyPress) {
    return HandleWindowKey(this, FocusOrder(), *static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

bool MainWindow::HandleButtonMenu(QEvent* event) {
  bool open = false;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    open = (key->key() == Qt::Key_Menu && held == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && held == Qt::ShiftModifier);
  } else if (event->type() == QEvent::ContextMenu) {
    // The keyboard's request, however it came; a right-click on the button
    // opens nothing.
    if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard)
      return true;
    open = true;
  }
  if (open) pictureActions_->OpenMenu(pictureBox_->mapToGlobal(QPoint(0, 0)));
  return open;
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
