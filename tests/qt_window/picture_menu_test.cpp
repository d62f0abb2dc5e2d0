// The picture box's menu in the real window: where it opens (a right-click on
// the box; Shift+F10 and the Menu key on the button only), its items' state,
// Ctrl+S, copy to the clipboard at natural size, save (the bytes that showed
// when the dialog opened, a refused write's message, the dialog going with
// the window), and what a screen reader reads of the edit and the box.
#include "app/core/picture_menu.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "app/qt/picture_actions.h"
#include "app/qt/picture_box.h"
#include "picture/picture.h"
#include "window_fixture.h"

// Qt's file dialog starts a thread of Qt's own that gathers file information
// and hands its memory to the event-loop thread under Qt Core's locks. Qt
// Core is not built for ThreadSanitizer, and the program's own allocation
// functions stand between it and the allocator, so the suppression of Qt
// Core's own memory accesses does not reach them and each hand-over reads as
// a race. The tests that open the dialog run in the other builds; the save
// itself (common/save_file.h) is checked under ThreadSanitizer too.
#if defined(__SANITIZE_THREAD__)
#define SKIP_WITH_QT_FILE_DIALOG_UNDER_TSAN() \
  GTEST_SKIP() << "Qt's file dialog's own thread synchronises inside Qt Core"
#else
#define SKIP_WITH_QT_FILE_DIALOG_UNDER_TSAN() static_cast<void>(0)
#endif

namespace {

Bytes Sample(const char* account) {
  QFile file(QStringLiteral(SHOW_VIEWER_SAMPLES_DIR "/%1/10/00/00.gif").arg(account));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return Bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WindowPictureMenuTest : public WindowTest {
 protected:
  void Show(const char* account) { window->SetPicture(Sample(account), Text(account)); }

  // The box's menu when one shows, else null.
  QMenu* ShownMenu() const {
    for (QMenu* menu : window->findChildren<QMenu*>())
      if (menu->isVisible()) return menu;
    return nullptr;
  }
  void CloseMenus() {
    for (QMenu* menu : window->findChildren<QMenu*>()) menu->close();
    QCoreApplication::processEvents();
  }
  QMessageBox* ShownMessage() const {
    for (QMessageBox* box : window->findChildren<QMessageBox*>())
      if (box->isVisible()) return box;
    return nullptr;
  }
  QFileDialog* OpenSaveDialog() {
    window->accountEdit()->setFocus();
    QTest::keyClick(window->accountEdit(), Qt::Key_S, Qt::ControlModifier);
    return window->pictureActions()->SaveDialog();
  }

  QTemporaryDir folder_;
};

TEST_F(WindowPictureMenuTest, OpensOnTheBoxAndFromTheButtonsKeysWithItsItemsEnabledByThePicture) {
  QWidget* box = window->pictureBox();
  QWidget* button = window->showButton();
  QWidget* edit = window->accountEdit();
  const auto rightClick = [](QWidget* on) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            on->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(on, &event);
  };
  const auto key = [](QWidget* on, Qt::Key k, Qt::KeyboardModifiers held) {
    on->setFocus();
    QTest::keyClick(on, k, held);
  };
  const struct {
    const char* what;
    std::function<void()> ask;
    bool opens;
  } cases[] = {
      {"a right-click on the box", [&] { rightClick(box); }, true},
      {"Shift+F10 on the button", [&] { key(button, Qt::Key_F10, Qt::ShiftModifier); }, true},
      {"the Menu key on the button", [&] { key(button, Qt::Key_Menu, Qt::NoModifier); }, true},
      {"a right-click on the button", [&] { rightClick(button); }, false},
      {"Shift+F10 on the edit", [&] { key(edit, Qt::Key_F10, Qt::ShiftModifier); }, false},
      {"F10 on the button", [&] { key(button, Qt::Key_F10, Qt::NoModifier); }, false},
  };
  for (const char* account : {static_cast<const char*>(nullptr), "10005"}) {
    if (account) Show(account);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (account ? " with a picture" : " without a picture"));
      c.ask();
      QMenu* menu = ShownMenu();
      ASSERT_EQ(menu != nullptr, c.opens);
      if (menu) {
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), QString::fromUtf8(kCopyPictureItem));
        EXPECT_EQ(items[1]->text(), QString::fromUtf8(kSavePictureItem));
        EXPECT_EQ(items[0]->isEnabled(), account != nullptr);
        EXPECT_EQ(items[1]->isEnabled(), account != nullptr);
      }
      CloseMenus();
      ASSERT_FALSE(window.isNull());
    }
  }
}

TEST_F(WindowPictureMenuTest, CtrlSOpensTheSaveDialogOnlyWhileAPictureShows) {
  SKIP_WITH_QT_FILE_DIALOG_UNDER_TSAN();
  EXPECT_EQ(OpenSaveDialog(), nullptr);
  Show("10005");
  QFileDialog* dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("GIF 图片 (*.gif)")});
  ASSERT_EQ(dialog->selectedFiles().size(), 1);
  EXPECT_EQ(QFileInfo(dialog->selectedFiles()[0]).fileName(), QStringLiteral("10005.gif"));
  dialog->reject();
}

// A lookup that ends while the dialog is open does not change what is written.
TEST_F(WindowPictureMenuTest, SaveWritesTheBytesThatShowedWhenTheDialogOpened) {
  SKIP_WITH_QT_FILE_DIALOG_UNDER_TSAN();
  Show("10009");
  QFileDialog* dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  Show("10005");
  const QString path = folder_.filePath(QStringLiteral("saved.jpg"));
  dialog->selectFile(path);
  static_cast<QDialog*>(dialog)->accept();  // as the dialog's Save button does
  const Bytes expected = Sample("10009");
  EXPECT_EQ(FileBytes(path), QByteArray(reinterpret_cast<const char*>(expected.data()),
                                        static_cast<qsizetype>(expected.size())));
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("saved.jpg")});
  EXPECT_EQ(ShownMessage(), nullptr);
}

TEST_F(WindowPictureMenuTest, ARefusedSaveNamesTheFileAndTheReasonAndLeavesNothing) {
  SKIP_WITH_QT_FILE_DIALOG_UNDER_TSAN();
  Show("10005");
  QFileDialog* dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  const QString path = folder_.filePath(QStringLiteral("gone/x.gif"));
  dialog->selectFile(path);
  static_cast<QDialog*>(dialog)->accept();  // as the dialog's Save button does
  QMessageBox* message = ShownMessage();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->text().contains(path)) << message->text().toStdString();
  EXPECT_TRUE(message->text().contains(QStringLiteral("No such file or directory")))
      << message->text().toStdString();
  EXPECT_TRUE(QDir(folder_.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  message->accept();
}

TEST_F(WindowPictureMenuTest, ClosingTheWindowTakesTheOpenDialogAlongAndWritesNothing) {
  SKIP_WITH_QT_FILE_DIALOG_UNDER_TSAN();
  Show("10005");
  QPointer<QFileDialog> dialog = OpenSaveDialog();
  ASSERT_FALSE(dialog.isNull());
  dialog->selectFile(folder_.filePath(QStringLiteral("never.gif")));
  window->close();
  ASSERT_TRUE(WaitUntilDestroyed());
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(QDir(folder_.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The whole picture, also where the box cuts it off, with its transparency.
TEST_F(WindowPictureMenuTest, CopyPutsTheFrameAtNaturalSizeOnTheClipboard) {
  for (const char* account : {"10009", "10006"}) {
    SCOPED_TRACE(account);
    Show(account);
    window->pictureActions()->OpenMenu(window->pictureBox()->mapToGlobal(QPoint()));
    QMenu* menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions()[0]->trigger();
    CloseMenus();
    const Bytes bytes = Sample(account);
    const auto picture = DecodePicture(bytes.data(), bytes.size());
    ASSERT_NE(picture, nullptr);
    // The copy ran before any event pass: no animation has moved on yet.
    const auto cursor = picture->Frames();
    const ImageView frame = cursor->Current();
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(copied.size(), QSize(frame.Width(), frame.Height()));
    int differences = 0;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x)
        differences += reinterpret_cast<const QRgb*>(copied.constScanLine(y))[x] != frame.Row(y)[x];
    EXPECT_EQ(differences, 0);
  }
}

TEST_F(WindowPictureMenuTest, ScreenReadersReadTheEditByItsLabelAndTheBoxAsADescribedGraphic) {
  EXPECT_EQ(window->promptLabel()->buddy(), window->accountEdit());
  QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(window->accountEdit());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("输入QQ"));
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(window->pictureBox());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->role(), QAccessible::Graphic);
  EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("QQ秀图片"));
  const struct {
    const char* account;
    const char* description;
  } steps[] = {
      {nullptr, "没有图片"},
      {"10006", "GIF 动画，宽 140 像素，高 226 像素，共 5 帧"},
      {"10001", "JPEG 图片，宽 140 像素，高 226 像素"},
      {"10003", "ICO 图标，宽 64 像素，高 64 像素"},
      {"10008", "PCX 图片，宽 140 像素，高 226 像素"},
  };
  for (const auto& step : steps) {
    if (step.account) Show(step.account);
    EXPECT_EQ(box->text(QAccessible::Description), QString::fromUtf8(step.description));
  }
  window->SetPicture(Bytes("<html>", 6));
  EXPECT_EQ(box->text(QAccessible::Description), QStringLiteral("没有图片"));
}

}  // namespace
