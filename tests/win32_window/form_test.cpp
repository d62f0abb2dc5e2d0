// MainWindow as built: caption, frame, size and place, colours, font, icon,
// and each control's class, text, place and styles, all at the session's
// display scale (the runs set LogPixels to 96, 120, 144 and 192, and to 72
// and 600, which the window takes as 96), each text on
// one line within its control; the window's size at a coming DPI
// (WM_GETDPISCALEDSIZE), and the form laid out again at WM_DPICHANGED with
// the outer size exact whatever rectangle the system suggests; and the
// program's resources (icon, version, manifest) as the executable
// carries them.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstring>
#include <string>

#include "app/core/form.h"
#include "app/win32/dpi.h"
#include "app/win32/rect_conversion.h"
#include "app/win32/resource_ids.h"
#include "show_viewer_version.h"
#include "win32_test_support.h"

namespace {

using win32test::WindowTest;

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

// The rectangle of a child window in its parent's client coordinates.
RECT PlaceInParent(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected) {
  if (EqualRect(&actual, &expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.left << "," << actual.top << ")-(" << actual.right << "," << actual.bottom
         << ") instead of (" << expected.left << "," << expected.top << ")-(" << expected.right
         << "," << expected.bottom << ")";
}

class FormTest : public WindowTest {
 protected:
  void SetUp() override { Open(); }
};

// The font that the window's controls should have at `scale`: DEFAULT_GUI_FONT's
// face, its height taken from the system DPI (for which the stock font is
// made) to the scale's.
LOGFONTW ExpectedFont(DisplayScale scale) {
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  font.lfHeight = MulDiv(font.lfHeight, scale.Dpi(), static_cast<int>(GetDpiForSystem()));
  return font;
}

::testing::AssertionResult IsFontAt(HFONT font, DisplayScale scale) {
  LOGFONTW actual{};
  if (!font || !GetObjectW(font, sizeof actual, &actual)) {
    return ::testing::AssertionFailure() << "no font";
  }
  const LOGFONTW expected = ExpectedFont(scale);
  if (actual.lfHeight == expected.lfHeight &&
      std::wstring(actual.lfFaceName) == std::wstring(expected.lfFaceName)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "height " << actual.lfHeight << " instead of " << expected.lfHeight
         << " (face names equal: "
         << (std::wstring(actual.lfFaceName) == std::wstring(expected.lfFaceName)) << ")";
}

// Each control at the form's place scaled by `scale`, with the window's font.
void ExpectFormAt(MainWindow& window, DisplayScale scale) {
  const struct {
    const char* name;
    HWND control;
    const FormControl& form;
  } rows[] = {{"PromptLabel", window.promptLabel(), kPromptLabel},
              {"AccountEdit", window.accountEdit(), kAccountEdit},
              {"ShowButton", window.showButton(), kShowButton},
              {"ShowPicture", window.pictureBox().window(), kShowPicture}};
  const auto font = reinterpret_cast<HFONT>(SendMessageW(window.window(), WM_GETFONT, 0, 0));
  EXPECT_TRUE(IsFontAt(font, scale));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(SameRect(PlaceInParent(row.control), ToRECT(ScaleRect(row.form.rect, scale))));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(row.control, WM_GETFONT, 0, 0)), font);
  }
}

// A device context of `control` with the control's font selected.
class ControlFontDc {
 public:
  explicit ControlFontDc(HWND control)
      : control_(control),
        dc_(GetDC(control)),
        previous_(
            SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))) {}
  ~ControlFontDc() {
    SelectObject(dc_, previous_);
    ReleaseDC(control_, dc_);
  }
  ControlFontDc(const ControlFontDc&) = delete;
  ControlFontDc& operator=(const ControlFontDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ previous_;
};

// The size of `text` on one line in `control`'s font.
SIZE OneLineExtent(HWND control, const std::wstring& text) {
  SIZE extent{};
  ControlFontDc dc(control);
  GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &extent);
  return extent;
}

// The height of `text` in `control`'s font, broken into lines of at most
// `width` as a button with BS_MULTILINE breaks its caption.
int WrappedHeight(HWND control, const std::wstring& text, int width) {
  RECT wrapped{0, 0, width, 0};
  ControlFontDc dc(control);
  DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &wrapped,
            DT_CALCRECT | DT_WORDBREAK);
  return wrapped.bottom;
}

// An icon's width in pixels; 0 for none.
int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return colour.bmWidth;
}

void ExpectIconsAt(HWND window, DisplayScale scale) {
  const UINT dpi = static_cast<UINT>(scale.Dpi());
  EXPECT_EQ(IconWidth(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0))),
            GetSystemMetricsForDpi(SM_CXICON, dpi));
  EXPECT_EQ(IconWidth(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0))),
            GetSystemMetricsForDpi(SM_CXSMICON, dpi));
}

TEST_F(FormTest, TheWindowIsLaidOutForTheSessionsDisplayScale) {
  const DisplayScale scale = win32test::SessionScale();
  EXPECT_EQ(window->scale(), scale);
  EXPECT_EQ(DisplayScale::FromDpi(static_cast<int>(GetDpiForWindow(window->window()))), scale);
  EXPECT_EQ(window->pictureBox().Look().scale, scale);
  ExpectFormAt(*window, scale);
  ExpectIconsAt(window->window(), scale);
  // Where a system has no DPI per window (Windows 8.1), the window's
  // monitor stands in, as it does for the first place: the same answer.
  EXPECT_EQ(MonitorScale(MonitorFromWindow(window->window(), MONITOR_DEFAULTTONEAREST)), scale);
  EXPECT_EQ(PrimaryMonitorScale(), scale);
}

TEST_F(FormTest, CaptionIsTheTitleAndTheMakersAccountInUtf16) {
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
  for (LONG_PTR unwanted : {LONG_PTR{WS_THICKFRAME}, LONG_PTR{WS_MINIMIZEBOX},
                            LONG_PTR{WS_MAXIMIZEBOX}, LONG_PTR{WS_CHILD}, LONG_PTR{WS_POPUP}}) {
    EXPECT_EQ(style & unwanted, 0) << std::hex << unwanted;
  }
  // An ordinary, unowned top-level: a taskbar button of its own, not kept on top.
  EXPECT_EQ(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), 0);
  EXPECT_EQ(GetWindow(handle, GW_OWNER), nullptr);
  EXPECT_EQ(GetAncestor(handle, GA_ROOT), handle);
  EXPECT_EQ(GetClassLongPtrW(handle, GCLP_HBRBACKGROUND), ULONG_PTR{COLOR_BTNFACE + 1});
  EXPECT_EQ(GetClassLongPtrW(handle, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW | CS_NOCLOSE), 0u);
}

TEST_F(FormTest, OuterSizeIsFixedAndTheWindowSitsInTheMiddleOfTheWholeScreen) {
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(window->window(), &outer));
  const DisplayScale scale = win32test::SessionScale();
  const int width = MulDiv(334, scale.Dpi(), 96);
  const int height = MulDiv(298, scale.Dpi(), 96);
  EXPECT_EQ(outer.right - outer.left, width);
  EXPECT_EQ(outer.bottom - outer.top, height);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(outer.left, (screenWidth - width) / 2);
  EXPECT_EQ(outer.top, (screenHeight - height) / 2);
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
  const DisplayScale scale = win32test::SessionScale();
  const auto place = [&](const FormControl& form) { return ToRECT(ScaleRect(form.rect, scale)); };
  const Row rows[] = {
      {"PromptLabel", window->promptLabel(), L"Static", L"\u8F93\u5165QQ", place(kPromptLabel),
       SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, WS_TABSTOP | WS_BORDER, 0},
      {"AccountEdit", window->accountEdit(), L"Edit", L"", place(kAccountEdit),
       WS_TABSTOP | ES_AUTOHSCROLL,
       ES_MULTILINE | ES_NUMBER | ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE | ES_NOHIDESEL |
           ES_CENTER | ES_RIGHT | ES_READONLY,
       WS_EX_CLIENTEDGE},
      {"ShowButton", window->showButton(), L"Button", L"QQ\u79C0\u67E5\u770B", place(kShowButton),
       WS_TABSTOP | BS_MULTILINE, BS_DEFPUSHBUTTON, 0},
      // The box's text is its name for screen readers: "QQ秀图片".
      {"ShowPicture", window->pictureBox().window(), L"ShowViewerPictureBox",
       L"QQ\u79C0\u56FE\u7247", place(kShowPicture), 0, WS_TABSTOP | WS_BORDER, 0},
  };
  const auto font = reinterpret_cast<HFONT>(SendMessageW(window->window(), WM_GETFONT, 0, 0));
  EXPECT_TRUE(IsFontAt(font, scale));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.control, nullptr);
    EXPECT_EQ(GetParent(row.control), window->window());
    EXPECT_EQ(ClassName(row.control), row.className);
    EXPECT_EQ(WindowText(row.control), row.text);
    EXPECT_TRUE(SameRect(PlaceInParent(row.control), row.place));
    const LONG_PTR style = GetWindowLongPtrW(row.control, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_DISABLED), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(style & row.wanted, row.wanted);
    EXPECT_EQ(style & row.unwanted, 0);
    EXPECT_EQ(GetWindowLongPtrW(row.control, GWL_EXSTYLE) & row.wantedEx, row.wantedEx);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(row.control, WM_GETFONT, 0, 0)), font);
  }
  // The push button is a plain one; the edit box takes as much text as it can.
  EXPECT_EQ(GetWindowLongPtrW(window->showButton(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_GE(SendMessageW(window->accountEdit(), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(FormTest, ThePictureBoxReachesBelowTheClientAreaAndIsCutOffThere) {
  RECT client{};
  GetClientRect(window->window(), &client);
  const Rect box = ScaleRect(kShowPicture.rect, win32test::SessionScale());
  ASSERT_LT(client.bottom, box.bottom) << "the frame leaves room for the whole box";
  const RECT visible = win32test::VisibleClientRect(window->pictureBox().window());
  EXPECT_TRUE(SameRect(visible, RECT{0, 0, box.Width(), client.bottom - box.top}));
  // The box composes that part only.
  EXPECT_TRUE(SameRect(ToRECT(window->pictureBox().Look().visible), visible));
}

TEST_F(FormTest, EachTextFitsItsControlOnOneLine) {
  // The label and the button: the text's one line inside the control's client
  // area (the button's text keeps clear of its edges); the edit box: a line
  // of the font within the rectangle that it draws its text in.
  const struct {
    const char* name;
    HWND control;
    int margin;  // what the control keeps free on each side of its text
  } rows[] = {{"PromptLabel", window->promptLabel(), 0},
              {"ShowButton", window->showButton(), GetSystemMetrics(SM_CXEDGE) + 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RECT client{};
    GetClientRect(row.control, &client);
    const SIZE extent = OneLineExtent(row.control, WindowText(row.control));
    EXPECT_GT(extent.cx, 0);
    EXPECT_LE(extent.cx, client.right - 2 * row.margin) << "the text is wider than its control";
    EXPECT_LE(extent.cy, client.bottom - 2 * row.margin) << "the line is taller than its control";
    // Broken into lines as the button breaks its caption: still one line.
    EXPECT_EQ(WrappedHeight(row.control, WindowText(row.control), client.right - 2 * row.margin),
              extent.cy)
        << "the text wraps";
  }
  RECT lines{};
  SendMessageW(window->accountEdit(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&lines));
  RECT client{};
  GetClientRect(window->accountEdit(), &client);
  const SIZE line = OneLineExtent(window->accountEdit(), L"1234567890");
  EXPECT_LE(line.cy, lines.bottom - lines.top) << "the edit box cuts its text's line";
  EXPECT_LE(lines.bottom, client.bottom);
}

TEST_F(FormTest, WmGetDpiScaledSizeAnswersTheFormsOuterSizeAtTheComingDpi) {
  // The system asks before a change of DPI; the answer is the form's size at
  // that DPI (each edge rounded as MulDiv does), not the old size scaled. A
  // DPI outside 96 to 480 gets the form's size at 96.
  const struct {
    int dpi;
    SIZE outer;
  } rows[] = {{96, {334, 298}},  {120, {418, 373}},   {144, {501, 447}}, {168, {585, 522}},
              {192, {668, 596}}, {480, {1670, 1490}}, {72, {334, 298}},  {600, {334, 298}}};
  RECT before{};
  GetWindowRect(window->window(), &before);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dpi);
    // What the system would propose: the current size scaled, off by one.
    SIZE size{MulDiv(before.right - before.left, row.dpi, window->scale().Dpi()) + 1,
              MulDiv(before.bottom - before.top, row.dpi, window->scale().Dpi()) - 1};
    EXPECT_EQ(SendMessageW(window->window(), WM_GETDPISCALEDSIZE, static_cast<WPARAM>(row.dpi),
                           reinterpret_cast<LPARAM>(&size)),
              TRUE);
    EXPECT_EQ(size.cx, row.outer.cx);
    EXPECT_EQ(size.cy, row.outer.cy);
  }
  // Only a question: the window is as it was.
  RECT after{};
  GetWindowRect(window->window(), &after);
  EXPECT_TRUE(SameRect(after, before));
  EXPECT_EQ(window->scale(), win32test::SessionScale());
}

TEST_F(FormTest, WmDpiChangedLaysTheFormOutAgainAtTheSuggestedPlaceWithTheExactSize) {
  // Wine sends no WM_DPICHANGED of its own; the test sends it as the system
  // would on a move to a monitor of another scale, then back. The suggested
  // rectangle has the right size, or one that a system rounded otherwise, or
  // one far off: the window takes its place and the form's exact size.
  const DisplayScale start = window->scale();
  const DisplayScale other = DisplayScale::FromDpi(start.Dpi() == 192 ? 144 : 192);
  const struct {
    const char* name;
    int extraWidth;
    int extraHeight;
  } suggestions[] = {
      {"exact", 0, 0}, {"rounded", 1, -1}, {"smaller", -60, -50}, {"larger", 90, 70}};
  for (const auto& suggestion : suggestions) {
    for (const DisplayScale scale : {other, start}) {
      SCOPED_TRACE(testing::Message() << suggestion.name << " at " << scale.Dpi());
      const Size outer = ScaleSize(kMainWindowOuterSize, scale);
      RECT suggested{40, 30, 40 + outer.width + suggestion.extraWidth,
                     30 + outer.height + suggestion.extraHeight};
      SendMessageW(window->window(), WM_DPICHANGED, MAKEWPARAM(scale.Dpi(), scale.Dpi()),
                   reinterpret_cast<LPARAM>(&suggested));
      RECT outerNow{};
      GetWindowRect(window->window(), &outerNow);
      EXPECT_TRUE(SameRect(outerNow, RECT{40, 30, 40 + outer.width, 30 + outer.height}));
      EXPECT_EQ(window->scale(), scale);
      ExpectFormAt(*window, scale);
      ExpectIconsAt(window->window(), scale);
      const BoxLook& look = window->pictureBox().Look();
      EXPECT_EQ(look.scale, scale);
      EXPECT_TRUE(SameRect(ToRECT(look.visible),
                           win32test::VisibleClientRect(window->pictureBox().window())));
    }
  }
}

TEST_F(FormTest, TheWindowClassHasTheProgramsIconLargeAndSmall) {
  const struct {
    int index;
    int sizeMetric;
  } forms[] = {{GCLP_HICON, SM_CXICON}, {GCLP_HICONSM, SM_CXSMICON}};
  for (const auto& form : forms) {
    auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window->window(), form.index));
    ASSERT_NE(icon, nullptr) << form.index;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, GetSystemMetrics(form.sizeMetric));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

// The resources that show_viewer.rc puts in the program, this test program included.
std::string Resource(LPCWSTR type, LPCWSTR name) {
  HRSRC found = FindResourceW(nullptr, name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const auto* data = static_cast<const char*>(LockResource(loaded));
  return data ? std::string(data, SizeofResource(nullptr, found)) : std::string();
}

TEST(ResourcesTest, TheIconHasTheSizesOfEveryScaleFrom100To200Percent) {
  // The small and large icons at 96, 120, 144 and 192 DPI, and 256 for the
  // shell (written as 0 in the group).
  const int sizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
  const std::size_t count = std::size(sizes);
  const std::string group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(SHOW_VIEWER_ICON_ID));
  ASSERT_GE(group.size(), 6u + count * 14);
  EXPECT_EQ(static_cast<std::size_t>(group[4]), count);
  for (std::size_t i = 0; i < count; ++i) {
    const int size = static_cast<unsigned char>(group[6 + 14 * i]);
    EXPECT_EQ(size, sizes[i] % 256);
    EXPECT_EQ(group[6 + 14 * i + 6], 32) << "bits per pixel";
  }
  // Each loads at its own size, the 256-pixel (PNG) one included.
  for (int size : sizes) {
    const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                                    MAKEINTRESOURCEW(SHOW_VIEWER_ICON_ID),
                                                    IMAGE_ICON, size, size, 0));
    EXPECT_EQ(IconWidth(icon), size);
    if (icon) DestroyIcon(icon);
  }
}

TEST(ResourcesTest, TheVersionIsTheProjects) {
  const std::string info = Resource(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO));
  const DWORD signature = VS_FFI_SIGNATURE;
  const std::size_t at =
      info.find(std::string(reinterpret_cast<const char*>(&signature), sizeof signature));
  ASSERT_NE(at, std::string::npos);
  VS_FIXEDFILEINFO fixed{};
  ASSERT_LE(at + sizeof fixed, info.size());
  std::memcpy(&fixed, info.data() + at, sizeof fixed);
  EXPECT_EQ(fixed.dwFileVersionMS,
            DWORD{SHOW_VIEWER_VERSION_MAJOR} << 16 | SHOW_VIEWER_VERSION_MINOR);
  EXPECT_EQ(fixed.dwFileVersionLS, DWORD{SHOW_VIEWER_VERSION_PATCH} << 16);
  EXPECT_EQ(fixed.dwFileType, DWORD{VFT_APP});
}

TEST(ResourcesTest, TheManifestAsksForCommonControls6AndPerMonitorDpiAwareness) {
  const std::string manifest = Resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos);
  EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
  EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

TEST_F(FormTest, TheControlsAreTheCommonControls6Ones) {
  // Only the Common Controls 6 button answers BCM_GETIDEALSIZE.
  SIZE ideal{};
  EXPECT_TRUE(
      SendMessageW(window->showButton(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
}

}  // namespace
