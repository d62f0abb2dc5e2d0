// The window's keys, delivered through the program's own dispatch (the
// window's keys, then IsDialogMessage): Tab and Shift+Tab move the focus
// round AccountEdit and ShowButton, Esc closes, Enter and F1 do nothing,
// Space presses the focused button, and the focus comes back after the window
// was deactivated.
#include "loopback_server.h"
#include "win32_test_support.h"

namespace {

using test_support::LoopbackServer;
using win32test::kControl;
using win32test::kNone;
using win32test::kShift;
using win32test::PressKey;
using win32test::WindowTest;

class KeysTest : public WindowTest {
 protected:
  void SetUp() override { Open(); }
  // Opens the window again, against a loopback server that closes every
  // connection at once: each lookup that runs shows as one connection.
  void OpenWithServer() {
    TearDown();
    server = std::make_unique<LoopbackServer>(std::vector<test_support::Script>{});
    Open(Text(server->HostPort()));
  }
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(KeysTest, TheFocusStartsInAccountEditAndTabGoesRoundBothWays) {
  ASSERT_EQ(GetFocus(), window->accountEdit());
  HWND edit = window->accountEdit();
  HWND button = window->showButton();
  const struct {
    unsigned modifiers;
    HWND then;
  } steps[] = {{kNone, button}, {kNone, edit},    {kShift, button},
               {kShift, edit},  {kShift, button}, {kNone, edit}};
  int step = 0;
  for (const auto& s : steps) {
    PressKey(VK_TAB, s.modifiers);
    EXPECT_EQ(GetFocus(), s.then) << "step " << step++;
  }
  EXPECT_TRUE(window->WindowAlive());
}

TEST_F(KeysTest, EnterAndF1DoNothingWhereverTheFocusIs) {
  OpenWithServer();
  SetWindowTextW(window->accountEdit(), L"10001");
  for (HWND focus : {window->accountEdit(), window->showButton()}) {
    SetFocus(focus);
    for (UINT key : {VK_RETURN, VK_F1}) {
      PressKey(key);
      EXPECT_EQ(GetFocus(), focus) << key;
      EXPECT_TRUE(window->WindowAlive());
    }
  }
  // Reached with Tab, where IsDialogMessage would make it the default button,
  // ShowButton stays a plain one, and Enter still presses nothing.
  SetFocus(window->accountEdit());
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), window->showButton());
  EXPECT_EQ(GetWindowLongPtrW(window->showButton(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(SendMessageW(window->showButton(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
  PressKey(VK_RETURN);
  wchar_t text[16] = {};
  GetWindowTextW(window->accountEdit(), text, 16);
  EXPECT_STREQ(text, L"10001");
  EXPECT_EQ(window->LookupsFinished(), 0);
  EXPECT_EQ(server->Connections(), 0u);
}

TEST_F(KeysTest, SpacePressesTheButtonWhenItHasTheFocus) {
  OpenWithServer();
  PressKey(VK_SPACE);  // in the edit box: a space, no lookup
  EXPECT_EQ(window->LookupsFinished(), 0);
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), window->showButton());
  PressKey(VK_SPACE);  // the lookup runs to its end within the event pass
  EXPECT_EQ(window->LookupsFinished(), 1);
  EXPECT_EQ(server->Connections(), 1u);
}

TEST_F(KeysTest, EscWithoutModifiersClosesTheWindowWhateverHasTheFocus) {
  struct Row {
    const char* name;
    bool toButton;
  };
  for (const Row& row : {Row{"AccountEdit", false}, Row{"ShowButton", true}}) {
    SCOPED_TRACE(row.name);
    if (!window) Open();
    if (row.toButton) PressKey(VK_TAB);
    HWND box = window->pictureBox().window();
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(window->WindowAlive());
    EXPECT_FALSE(IsWindow(box)) << "the controls go with the window";
    bool limitReached = false;
    EXPECT_EQ(win32test::RunMessageLoopAtMost(std::chrono::seconds(10), &limitReached), 0);
    EXPECT_FALSE(limitReached);
    window.reset();
  }
}

TEST_F(KeysTest, EscWithShiftOrCtrlDoesNotClose) {
  for (unsigned modifiers : {unsigned{kShift}, unsigned{kControl}}) {
    PressKey(VK_ESCAPE, modifiers);
    EXPECT_TRUE(window->WindowAlive()) << modifiers;
  }
}

TEST_F(KeysTest, TheCloseCommandClosesAtOnce) {
  // What the close box, Close on the system menu and Alt+F4 send.
  SendMessageW(window->window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(window->WindowAlive());
  EXPECT_EQ(win32test::RunMessageLoopAtMost(std::chrono::seconds(10)), 0);
}

TEST_F(KeysTest, TheFocusComesBackToTheControlThatHadItWhenTheWindowIsActivatedAgain) {
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                               100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  for (HWND focus : {window->showButton(), window->accountEdit()}) {
    SetFocus(focus);
    SetActiveWindow(other);
    win32test::PumpUntil([&] { return GetActiveWindow() == other; });
    ASSERT_NE(GetFocus(), focus);
    SetActiveWindow(window->window());
    win32test::PumpUntil([&] { return GetActiveWindow() == window->window(); });
    EXPECT_EQ(GetFocus(), focus);
  }
  DestroyWindow(other);
}

}  // namespace
