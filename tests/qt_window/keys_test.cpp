// The keys MainWindow handles: Esc (and Alt+F4) close, Tab and Shift+Tab cycle the focus,
// Enter and F1 do nothing, Space presses the button; AccountEdit takes any
// character; the focus comes back after the window was inactive.
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <utility>

#include "window_fixture.h"

namespace {

// Returns AccountEdit when `edit` is true, else ShowButton; the cast gives both branches of the
// conditional the same QWidget* type.
QWidget* Control(MainWindow* window, bool edit) {
  return edit ? static_cast<QWidget*>(window->accountEdit()) : window->showButton();
}

// Esc, and Alt+F4 when no window manager takes it first.
TEST_F(WindowTest, EscAndAltF4CloseAndDestroyTheWindowFromEitherControl) {
  const std::pair<Qt::Key, Qt::KeyboardModifiers> closingKeys[] = {
      {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_F4, Qt::AltModifier}};
  // Two keys times two starting controls make four cases, and each one must close and destroy the
  // window.
  for (const auto& [key, held] : closingKeys) {
    for (bool fromEdit : {true, false}) {
      SCOPED_TRACE(QKeySequence(key | held).toString().toStdString());
      SCOPED_TRACE(fromEdit ? "from AccountEdit" : "from ShowButton");
      // A case that passed leaves the fixture's window null, so a fresh main window is started and
      // made active for the next case; only the first case uses the fixture's own window.
      if (!window) {
        window = StartMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
      }
      Control(window, fromEdit)->setFocus();
      // The key goes to whatever holds the focus after setFocus, so a control that refused the
      // focus would show up here.
      QTest::keyClick(QApplication::focusWidget(), key, held);
      EXPECT_FALSE(window->isVisible());
      // Hiding is not enough: the window must also be destroyed, or the next case would reuse it
      // instead of starting a fresh one.
      EXPECT_TRUE(WaitUntilDestroyed());
    }
  }
}

TEST_F(WindowTest, OtherModifiersOnEscOrF4DoNotClose) {
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keptKeys[] = {
      {Qt::Key_Escape, Qt::ControlModifier},
      {Qt::Key_Escape, Qt::ShiftModifier},
      {Qt::Key_Escape, Qt::AltModifier},
      {Qt::Key_F4, Qt::NoModifier},
      {Qt::Key_F4, Qt::ControlModifier},
      {Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier}};
  for (const auto& [key, held] : keptKeys) {
    // All six keys go to the same window, so one that wrongly closes it ends the loop at the
    // assertion below.
    QTest::keyClick(window->accountEdit(), key, held);
    // Lets any close or deletion that the key posted run before the window is checked.
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible()) << QKeySequence(key | held).toString().toStdString();
  }
}

TEST_F(WindowTest, TabAndShiftTabCycleBetweenTheEditAndTheButton) {
  QLineEdit* edit = window->accountEdit();
  QPushButton* button = window->showButton();
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers held;
    QWidget* expected;
  };
  // Each step starts from the focus the previous step left; with only AccountEdit and ShowButton
  // taking focus, every move alternates between them, e.g. Tab from the edit reaches the button
  // and the next Tab wraps back to the edit.
  const Step steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, button},    {Qt::Key_Tab, Qt::NoModifier, edit},
      {Qt::Key_Backtab, Qt::ShiftModifier, button}, {Qt::Key_Backtab, Qt::ShiftModifier, edit},
      {Qt::Key_Tab, Qt::ShiftModifier, button},  // Shift+Tab as some keyboards send it
  };
  ASSERT_EQ(QApplication::focusWidget(), edit);
  for (const Step& step : steps) {
    QTest::keyClick(QApplication::focusWidget(), step.key, step.held);
    EXPECT_EQ(QApplication::focusWidget(), step.expected) << step.key << " " << step.held;
  }
}

TEST_F(WindowTest, EnterAndF1DoNothingOnEitherControl) {
  QSignalSpy lookups(window.data(), &MainWindow::LookupRequested);
  window->accountEdit()->setText(QStringLiteral("10001"));
  // Both controls get every key, and afterwards the focus, the visibility, the signal count and
  // the typed text must all be unchanged.
  for (bool onEdit : {true, false}) {
    QWidget* control = Control(window, onEdit);
    control->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F1}) {
      QTest::keyClick(control, key);
      QCoreApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), control) << key;
      EXPECT_TRUE(window->isVisible()) << key;
    }
  }
  EXPECT_EQ(lookups.count(), 0);
  EXPECT_EQ(window->accountEdit()->text(), QStringLiteral("10001"));
}

TEST_F(WindowTest, SpaceOnTheButtonAndAClickBothRequestALookup) {
  QSignalSpy lookups(window.data(), &MainWindow::LookupRequested);
  window->showButton()->setFocus();
  // Space on the focused button counts as one press, and a mouse click counts as a second one.
  QTest::keyClick(window->showButton(), Qt::Key_Space);
  EXPECT_EQ(lookups.count(), 1);
  QTest::mouseClick(window->showButton(), Qt::LeftButton);
  EXPECT_EQ(lookups.count(), 2);
}

TEST_F(WindowTest, AccountEditTakesEveryCharacterAndScrollsSideways) {
  QLineEdit* edit = window->accountEdit();
  EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(edit->validator(), nullptr);
  EXPECT_TRUE(edit->inputMask().isEmpty());
  // 32767 is QLineEdit's default maximum length, so no shorter limit has been set.
  EXPECT_GE(edit->maxLength(), 32767);
  const QString ascii = QStringLiteral(" 10001 abcXYZ !@#-_/? ");
  QTest::keyClicks(edit, ascii);
  // Characters beyond ASCII arrive as key events that carry only their text.
  for (QChar c : QStringLiteral("中文")) {
    // Key code 0 with only text attached makes the edit insert that text as typed input.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
  const QString typed = ascii + QStringLiteral("中文");
  EXPECT_EQ(edit->text(), typed);
  // Far more text than the box shows: it stays one line and keeps the caret visible.
  QTest::keyClicks(edit, QString(200, QLatin1Char('9')));
  EXPECT_EQ(edit->text().size(), typed.size() + 200);
  EXPECT_EQ(edit->cursorPosition(), edit->text().size());
  EXPECT_EQ(edit->geometry(), QRect(56, 8, 136, 24));
}

TEST_F(WindowTest, TheSelectionIsNotShownWithoutFocus) {
  QLineEdit* edit = window->accountEdit();
  edit->setText(QStringLiteral("1234567"));
  edit->selectAll();
  ASSERT_TRUE(edit->hasSelectedText());
  // Tab moves the focus to ShowButton, and the test expects the edit to drop its selection when it
  // loses the focus.
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_FALSE(edit->hasFocus());
  EXPECT_FALSE(edit->hasSelectedText());
  // While the window is inactive a kept selection is drawn like plain text.
  const QPalette palette = edit->palette();
  // Equal colours make a selection kept in an inactive window look the same as unselected text.
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
            palette.color(QPalette::Inactive, QPalette::Base));
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::HighlightedText),
            palette.color(QPalette::Inactive, QPalette::Text));
}

TEST_F(WindowTest, FocusReturnsToItsControlWhenTheWindowIsActivatedAgain) {
  window->showButton()->setFocus();
  QWidget other;
  other.setGeometry(0, 0, 50, 50);
  other.show();
  // Activating another top-level window deactivates MainWindow; on reactivation the focus must
  // return to ShowButton rather than to AccountEdit.
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(window->isActiveWindow());
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
  EXPECT_EQ(QApplication::focusWidget(), window->showButton());
}

}  // namespace
