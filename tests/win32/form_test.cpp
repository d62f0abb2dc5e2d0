// MainWindow as built: caption, frame, size and place, colours, font, icon,
// and each control's class, text, place and styles; and the program's
// resources (icon, version, manifest) as the executable carries them.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstring>
#include <string>

#include "app/win32/resource_ids.h"
#include "app/core/form.h"
#include "app/win32/gdi_canvas.h"
#include "show_viewer_version.h"
#include "win32_test_support.h"

namespace {

using win32test::WindowTest;

// Class names longer than 63 characters would be cut short. "ShowViewerPictureBox" fits well
// within that.
std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring WindowText(HWND window) {
  // The buffer has one extra element for the terminator that GetWindowTextW writes. Resizing to
  // the returned count then drops that terminator, so comparisons see only the text.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

// The rectangle of a child window in its parent's client coordinates.
RECT PlaceInParent(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // With a null source window, the rectangle is read in screen coordinates and mapped into the
  // parent's client area. The RECT is treated as two POINTs: top-left and bottom-right.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
  if (EqualRect(&actual, &expected)) return ::testing::AssertionSuccess();
  // On failure, both rectangles are printed, so the message shows which edge is off.
  return ::testing::AssertionFailure()
         << "(" << actual.left << "," << actual.top << ")-(" << actual.right << "," << actual.bottom
         << ") instead of (" << expected.left << "," << expected.top << ")-(" << expected.right
         << "," << expected.bottom << ")";
}

class FormTest : public WindowTest {
 protected:
  // WindowTest::Open builds the main window before each test; the tests then reach it and its
  // controls through window.
  void SetUp() override { Open(); }
};

TEST_F(FormTest, CaptionIsTheTitleAndTheMakersAccountInUtf16) {
  // Adjacent literals join at compile time, so the expected caption is the wide title followed by
  // the MAKER_ACCOUNT text.
  const std::wstring expected = L"Vistrel Ombrun\u5236\u4F5C " MAKER_ACCOUNT;
  EXPECT_EQ(WindowText(window->window()), expected);
}

TEST_F(FormTest, FixedFrameWithSystemMenuAndCloseBoxOnly) {
  HWND handle = window->window();
  const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
  const LONG_PTR exStyle = GetWindowLongPtrW(handle, GWL_EXSTYLE);
  for (LONG_PTR wanted : {LONG_PTR{WS_CAPTION}, LONG_PTR{WS_SYSMENU}, LONG_PTR{WS_CLIPCHILDREN},
                          LONG_PTR{WS_VISIBLE}}) {
    EXPECT_EQ(style & wanted, wanted) << std::hex << wanted;
  }
  // No thick frame means the user cannot resize the window. With no minimize or maximize box, only
  // the close box is left in the caption.
  for (LONG_PTR unwanted : {LONG_PTR{WS_THICKFRAME}, LONG_PTR{WS_MINIMIZEBOX},
                            LONG_PTR{WS_MAXIMIZEBOX}, LONG_PTR{WS_CHILD}, LONG_PTR{WS_POPUP}}) {
    EXPECT_EQ(style & unwanted, 0) << std::hex << unwanted;
  }
  // An ordinary, unowned top-level: a taskbar button of its own, not kept on top.
  EXPECT_EQ(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), 0);
  EXPECT_EQ(GetWindow(handle, GW_OWNER), nullptr);
  // GA_ROOT returns the window itself only for a top-level window, which confirms it has no
  // parent.
  EXPECT_EQ(GetAncestor(handle, GA_ROOT), handle);
  // A class background given as a system colour index plus one paints with that system colour.
  // Here that is the button-face colour.
  EXPECT_EQ(GetClassLongPtrW(handle, GCLP_HBRBACKGROUND), ULONG_PTR{COLOR_BTNFACE + 1});
  // The class neither repaints the whole window on resize nor disables its close box.
  EXPECT_EQ(GetClassLongPtrW(handle, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW | CS_NOCLOSE), 0u);
}

TEST_F(FormTest, OuterSizeIsFixedAndTheWindowSitsInTheMiddleOfTheWholeScreen) {
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(window->window(), &outer));
  EXPECT_EQ(outer.right - outer.left, 334);
  EXPECT_EQ(outer.bottom - outer.top, 298);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The window is centred on the full primary screen, not the work area, and integer division
  // rounds down. For example, a 1920-pixel-wide screen gives (1920 - 334) / 2 = 793.
  EXPECT_EQ(outer.left, (screenWidth - 334) / 2);
  EXPECT_EQ(outer.top, (screenHeight - 298) / 2);
}

TEST_F(FormTest, ControlsSitAtTheirPlacesWithTheirClassesTextsAndStyles) {
  struct Row {
    const char* name;
    HWND control;
    const wchar_t* className;
    const wchar_t* text;
    RECT place;
    LONG_PTR wanted;
    LONG_PTR unwanted;
    LONG_PTR wantedEx;
  };
  const Row rows[] = {
      {"PromptLabel", window->promptLabel(), L"Static", L"\u8F93\u5165QQ", ToRECT(kPromptLabel.rect),
       SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, WS_TABSTOP | WS_BORDER, 0},
      {"AccountEdit", window->accountEdit(), L"Edit", L"", ToRECT(kAccountEdit.rect),
       WS_TABSTOP | ES_AUTOHSCROLL,
       ES_MULTILINE | ES_NUMBER | ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE | ES_NOHIDESEL |
           ES_CENTER | ES_RIGHT | ES_READONLY,
       WS_EX_CLIENTEDGE},
      {"ShowButton", window->showButton(), L"Button", L"QQ\u79C0\u67E5\u770B", ToRECT(kShowButton.rect),
       WS_TABSTOP | BS_MULTILINE, BS_DEFPUSHBUTTON, 0},
      {"ShowPicture", window->pictureBox().window(), L"ShowViewerPictureBox", L"",
       ToRECT(kShowPicture.rect), 0, WS_TABSTOP | WS_BORDER, 0},
  };
  // DEFAULT_GUI_FONT is a shared stock handle. Matching handles therefore show that the window and
  // every control use that very font.
  HFONT guiFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(window->window(), WM_GETFONT, 0, 0)), guiFont);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.control, nullptr);
    EXPECT_EQ(GetParent(row.control), window->window());
    EXPECT_EQ(ClassName(row.control), row.className);
    EXPECT_EQ(WindowText(row.control), row.text);
    EXPECT_TRUE(SameRect(PlaceInParent(row.control), row.place));
    const LONG_PTR style = GetWindowLongPtrW(row.control, GWL_STYLE);
    // Each control must be a visible, enabled child of the main window.
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_DISABLED), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(style & row.wanted, row.wanted);
    EXPECT_EQ(style & row.unwanted, 0);
    EXPECT_EQ(GetWindowLongPtrW(row.control, GWL_EXSTYLE) & row.wantedEx, row.wantedEx);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(row.control, WM_GETFONT, 0, 0)), guiFont);
  }
  // The push button is a plain one; the edit box takes as much text as it can.
  EXPECT_EQ(GetWindowLongPtrW(window->showButton(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  // 0x7FFFFFFE is the largest text limit a single-line edit reports, so the default limit must
  // have been raised.
  EXPECT_GE(SendMessageW(window->accountEdit(), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(FormTest, ThePictureBoxReachesBelowTheClientAreaAndIsCutOffThere) {
  RECT client{};
  GetClientRect(window->window(), &client);
  // The box's bottom edge lies below the client area by design, so part of the box is always cut
  // off.
  ASSERT_LT(client.bottom, kShowPicture.rect.bottom) << "the frame leaves room for the whole box";
  const RECT visible = win32test::VisibleClientRect(window->pictureBox().window());
  // The visible part is measured in the box's own coordinates. For example, with the client bottom
  // at 260 and the box top at 40, the result is 0,0 to 208,220.
  EXPECT_TRUE(SameRect(visible, RECT{0, 0, 208, client.bottom - kShowPicture.rect.top}));
}

TEST_F(FormTest, TheWindowShowsTheProgramsIconLargeAndSmall) {
  const struct {
    int index;
    int sizeMetric;
  } forms[] = {{GCLP_HICON, SM_CXICON}, {GCLP_HICONSM, SM_CXSMICON}};
  for (const auto& form : forms) {
    // The class holds separate large and small icons, and each must be as wide as the matching
    // system metric.
    auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window->window(), form.index));
    ASSERT_NE(icon, nullptr) << form.index;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, GetSystemMetrics(form.sizeMetric));
    // GetIconInfo hands back its own colour and mask bitmaps, which the caller must delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

// The resources that show_viewer.rc puts in the program, this test program included.
std::string Resource(LPCWSTR type, LPCWSTR name) {
  // A null module means the running executable, so this reads the resources built into the test
  // program. A missing or unlockable resource gives an empty string.
  HRSRC found = FindResourceW(nullptr, name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const auto* data = static_cast<const char*>(LockResource(loaded));
  return data ? std::string(data, SizeofResource(nullptr, found)) : std::string();
}

TEST(ResourcesTest, TheIconHasItsThreeForms) {
  const std::string group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(SHOW_VIEWER_ICON_ID));
  // A group icon has a 6-byte header followed by one 14-byte entry per image. The image count sits
  // at offset 4.
  ASSERT_GE(group.size(), 6u + 3 * 14);
  EXPECT_EQ(group[4], 3);  // three images: 16, 32 and 48 pixels
  for (int i = 0; i < 3; ++i) {
    // In each entry, byte 0 is the width and byte 6 is the bit count. The cast keeps a width of
    // 128 or more from reading as negative; i = 0, 1, 2 expects 16, 32, 48.
    const int size = static_cast<unsigned char>(group[6 + 14 * i]);
    EXPECT_EQ(size, 16 * (i + 1));
    EXPECT_EQ(group[6 + 14 * i + 6], 32) << "bits per pixel";
  }
}

TEST(ResourcesTest, TheVersionIsTheProjects) {
  const std::string info = Resource(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO));
  const DWORD signature = VS_FFI_SIGNATURE;
  // Rather than walk the version block, the test looks for the fixed-info signature as raw bytes
  // in memory order.
  const std::size_t at =
      info.find(std::string(reinterpret_cast<const char*>(&signature), sizeof signature));
  ASSERT_NE(at, std::string::npos);
  VS_FIXEDFILEINFO fixed{};
  // The whole fixed structure must lie inside the resource before it is copied out.
  ASSERT_LE(at + sizeof fixed, info.size());
  // The copy avoids reading the structure in place at an offset that may not be aligned.
  std::memcpy(&fixed, info.data() + at, sizeof fixed);
  // The high word holds major and the low word minor; the second word holds patch and then zero.
  // For example, version 1.2.3 gives 0x00010002 and 0x00030000.
  EXPECT_EQ(fixed.dwFileVersionMS,
            DWORD{SHOW_VIEWER_VERSION_MAJOR} << 16 | SHOW_VIEWER_VERSION_MINOR);
  EXPECT_EQ(fixed.dwFileVersionLS, DWORD{SHOW_VIEWER_VERSION_PATCH} << 16);
  EXPECT_EQ(fixed.dwFileType, DWORD{VFT_APP});
}

TEST(ResourcesTest, TheManifestAsksForCommonControls6AndSystemDpiAwareness) {
  // This is the manifest the loader reads when the process starts.
  const std::string manifest = Resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos);
  // A plain true means system DPI awareness. The absence of "PerMonitor" rules out per-monitor
  // modes.
  EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos);
  EXPECT_EQ(manifest.find("PerMonitor"), std::string::npos);
}

TEST_F(FormTest, TheControlsAreTheCommonControls6Ones) {
  // Only the Common Controls 6 button answers BCM_GETIDEALSIZE.
  SIZE ideal{};
  // BCM_GETIDEALSIZE returns nonzero only when the button handled it and filled in the size.
  EXPECT_TRUE(
      SendMessageW(window->showButton(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
}

}  // namespace
