// MainWindow as built from its form: controls, geometry, texts, frame, icon,
// placement, colours and the focus at start.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "app/qt/picture_box.h"
#include "window_fixture.h"

namespace {

struct ControlCase {
  const char* name;
  const char* className;
  QRect geometry;
  Qt::FocusPolicy focus;
};

const ControlCase kControls[] = {
    {"PromptLabel", "QLabel", {0, 8, 56, 24}, Qt::NoFocus},
    {"AccountEdit", "QLineEdit", {56, 8, 136, 24}, Qt::StrongFocus},
    {"ShowButton", "QPushButton", {200, 8, 96, 24}, Qt::StrongFocus},
    {"ShowPicture", "PictureBox", {72, 40, 208, 288}, Qt::NoFocus},
};

TEST_F(WindowTest, HoldsExactlyTheFourControlsAtTheirPlaces) {
  int widgets = 0;
  for (QObject* child : window->children()) widgets += child->isWidgetType() ? 1 : 0;
  EXPECT_EQ(widgets, 4);
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->inherits(c.className));
    EXPECT_EQ(control->parentWidget(), window.data());
    EXPECT_EQ(control->geometry(), c.geometry);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(control->focusPolicy(), c.focus);
  }
}

TEST_F(WindowTest, ShowsItsTextsAndStartsEmptyWithTheFocusInAccountEdit) {
  EXPECT_EQ(window->windowTitle(),
            QStringLiteral("Vistrel Ombrun制作 ") + QStringLiteral(MAKER_ACCOUNT));
  EXPECT_EQ(window->promptLabel()->text(), QStringLiteral("输入QQ"));
  EXPECT_FALSE(window->promptLabel()->wordWrap());
  EXPECT_EQ(window->promptLabel()->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask),
            Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(window->showButton()->text(), QStringLiteral("QQ秀查看"));
  EXPECT_FALSE(window->showButton()->autoDefault());
  EXPECT_FALSE(window->showButton()->isDefault());
  EXPECT_TRUE(window->accountEdit()->text().isEmpty());
  EXPECT_EQ(window->accountEdit()->cursorPosition(), 0);
  EXPECT_FALSE(window->pictureBox()->HasPicture());
  EXPECT_EQ(QApplication::focusWidget(), window->accountEdit());
}

TEST_F(WindowTest, IsAFixedTopLevelWithCloseBoxButNoMinimiseOrMaximise) {
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->parentWidget(), nullptr);
  // Frame and client area together make the outer size, whatever frame the
  // platform reports; the client area cannot be resized.
  const QMargins frame = window->windowHandle()->frameMargins();
  EXPECT_EQ(window->frameGeometry().size(), QSize(334, 298));
  EXPECT_EQ(window->size(), QSize(334 - frame.left() - frame.right(), 298 - frame.top() - frame.bottom()));
  EXPECT_EQ(window->minimumSize(), window->size());
  EXPECT_EQ(window->maximumSize(), window->size());
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
}

// The window carries the small and large forms of the icon, pixel for pixel
// the installed theme icon of the same size (the two are written together;
// this catches one of them going stale).
TEST_F(WindowTest, IconFormsMatchTheInstalledIcon) {
  const QIcon icon = window->windowIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    const QImage shown = icon.pixmap(QSize(size, size))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage installed =
        QImage(QStringLiteral(SHOW_VIEWER_ICONS_DIR "/%1x%1/apps/show-viewer.png").arg(size))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(installed.size(), QSize(size, size));
    EXPECT_EQ(shown, installed);
  }
}

TEST_F(WindowTest, IsCentredOnThePrimaryScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(window->frameGeometry().topLeft(),
            QPoint(screen.left() + (screen.width() - 334) / 2,
                   screen.top() + (screen.height() - 298) / 2));
}

TEST_F(WindowTest, FillsTheClientAreaAndTheLabelWithTheButtonFaceColour) {
  const QColor face = window->palette().color(QPalette::Button);
  const QImage image = window->grab().toImage();
  ASSERT_EQ(image.size(), window->size());
  // Spots that no control covers, a spot of the label beside its text, and
  // the empty picture box.
  const int right = window->width() - 3;
  const int bottom = window->height() - 3;
  const QPoint spots[] = {{2, 2}, {right, 20}, {10, bottom}, {300, 200}, {54, 9}, {200, 200}};
  for (const QPoint& spot : spots) {
    EXPECT_EQ(QColor(image.pixel(spot)), face) << spot.x() << "," << spot.y();
  }
  // The edit box is white inside its border.
  EXPECT_EQ(QColor(image.pixel(56 + 130, 8 + 12)), QColor(Qt::white));
  EXPECT_EQ(window->promptLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
}

}  // namespace
