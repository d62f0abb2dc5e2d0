#include "app/win32/main_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "app/core/form.h"
#include "app/win32/dpi.h"
#include "app/win32/picture_actions.h"
#include "app/win32/rect_conversion.h"
#include "app/win32/resource_ids.h"
#include "app/win32/window_procedure.h"
#include "common/gbk.h"
#include "common/win32/wide_text.h"

namespace {

constexpr wchar_t kClassName[] = L"ShowViewerMainWindow";

// Control identifiers; IDOK and IDCANCEL stay free, since IsDialogMessage
// sends those for Enter and Esc.
constexpr int kPromptLabelId = 100;
constexpr int kAccountEditId = 101;
constexpr int kShowButtonId = 102;
constexpr int kShowPictureId = 103;

// Posted by a click on ShowButton; runs the lookup from the message loop, not
// from inside the button's own handling of the click.
constexpr UINT kRunLookupMessage = WM_APP + 1;

ATOM mainWindowClass = 0;  // event-loop thread only

// Made at the form's 96-DPI place; LayOut places it for the window's scale.
HWND CreateControl(HINSTANCE instance, HWND parent, DWORD exStyle, const wchar_t* className,
                   const FormControl& form, DWORD style, int id) {
  const RECT rect = ToRECT(form.rect);
  return CreateWindowExW(exStyle, className, WideFromUtf8(form.text).c_str(),
                         WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

void Place(HWND window, const Rect& rect) {
  SetWindowPos(window, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// DEFAULT_GUI_FONT's face at `scale`. The stock font is made for the system
// DPI, so its height goes from there to the window's.
OwnedFont GuiFontFor(DisplayScale scale) {
  LOGFONTW font{};
  if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) return nullptr;
  const int systemDpi = SystemDpi();
  font.lfHeight = MulDiv(font.lfHeight, scale.Dpi(), systemDpi);
  font.lfWidth = MulDiv(font.lfWidth, scale.Dpi(), systemDpi);
  return OwnedFont(CreateFontIndirectW(&font));
}

// The program's icon at the size that system metric `sizeMetric` gives at
// `scale`.
OwnedIcon ProgramIcon(HINSTANCE instance, int sizeMetric, DisplayScale scale) {
  return OwnedIcon(
      LoadIconAtSize(instance, SHOW_VIEWER_ICON_ID, SystemMetricForScale(sizeMetric, scale)));
}

// ShowButton keeps the plain push-button style. IsDialogMessage makes a push
// button that Tab reaches the default one (BM_SETSTYLE with BS_DEFPUSHBUTTON),
// after which Enter would press it; here that request sets BS_PUSHBUTTON.
LRESULT CALLBACK NeverDefaultButton(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  if (message == BM_SETSTYLE && (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    wParam = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_PUSHBUTTON;
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(button, &NeverDefaultButton, 0);
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace

MainWindow::MainWindow(Text pictureHost) : pictureHost_(std::move(pictureHost)) {}

MainWindow::~MainWindow() {
  if (window_) DestroyWindow(window_);
}

bool MainWindow::IsMainWindow(HWND window) {
  return mainWindowClass != 0 && window &&
         GetClassLongPtrW(window, GCW_ATOM) == static_cast<ULONG_PTR>(mainWindowClass);
}

bool MainWindow::RegisterWindowClass(HINSTANCE instance) {
  if (mainWindowClass != 0) return true;
  // The controls of Common Controls 6, which the manifest asks for.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &OwnedWindowProcedure<MainWindow>;
  windowClass.hInstance = instance;
  windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(SHOW_VIEWER_ICON_ID),
                                                    IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                    GetSystemMetrics(SM_CYICON), LR_SHARED));
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(SHOW_VIEWER_ICON_ID), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = kClassName;
  mainWindowClass = RegisterClassExW(&windowClass);
  return mainWindowClass != 0;
}

bool MainWindow::Create(HINSTANCE instance) {
  if (window_ || !RegisterWindowClass(instance)) return false;

  // A fixed frame with caption bar, system menu and close box; no owner, so
  // the window has a taskbar button of its own. WS_CLIPCHILDREN keeps the
  // window's own painting off its controls. Sized and centred for the
  // primary monitor's scale, whose screen it is centred on (in the screen's
  // own pixels: the program is DPI aware).
  const DisplayScale startScale = PrimaryMonitorScale();
  const Size outer = ScaleSize(kMainWindowOuterSize, startScale);
  const Point at = CentredOuterPosition(
      Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, outer);
  const std::wstring caption = WideFromUtf8(Caption());
  // WM_NCCREATE ties the window to this object (window_ included).
  if (!CreateWindowExW(0, kClassName, caption.c_str(), WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                       at.x, at.y, outer.width, outer.height, nullptr, nullptr, instance, this)) {
    return false;
  }
  if (!CreateControls(instance)) {
    DestroyWindow(window_);  // not alive yet: posts no quit request
    return false;
  }
  // The monitor that shows the window decides; that is the primary one,
  // unless the system put the window elsewhere. The system may also have
  // widened the window to its least size for a caption bar, before this
  // object could answer WM_GETMINMAXINFO.
  LayOut(WindowScale(window_));
  const Size size = ScaleSize(kMainWindowOuterSize, scale_);
  RECT made{};
  GetWindowRect(window_, &made);
  if (made.right - made.left != size.width || made.bottom - made.top != size.height) {
    SetWindowPos(window_, nullptr, 0, 0, size.width, size.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  alive_ = true;
  return true;
}

bool MainWindow::CreateControls(HINSTANCE instance) {
  // Focus order is creation order: AccountEdit, then ShowButton.
  promptLabel_ = CreateControl(instance, window_, 0, L"STATIC", kPromptLabel,
                               SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, kPromptLabelId);
  accountEdit_ = CreateControl(instance, window_, WS_EX_CLIENTEDGE, L"EDIT", kAccountEdit,
                               WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, kAccountEditId);
  showButton_ = CreateControl(instance, window_, 0, L"BUTTON", kShowButton,
                              WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, kShowButtonId);
  if (!promptLabel_ || !accountEdit_ || !showButton_ ||
      !pictureBox_.Create(instance, window_, ToRECT(kShowPicture.rect), kShowPictureId) ||
      !SetWindowSubclass(showButton_, &NeverDefaultButton, 0, 0)) {
    return false;
  }
  // As long as the control allows: 0 lifts the edit box's default limit.
  SendMessageW(accountEdit_, EM_SETLIMITTEXT, 0, 0);
  return true;
}

void MainWindow::LayOut(DisplayScale scale) {
  scale_ = scale;
  // The box first: a new scale stops its animation before anything moves.
  pictureBox_.SetScale(scale);
  Place(pictureBox_.window(), ScaleRect(kShowPicture.rect, scale));
  Place(promptLabel_, ScaleRect(kPromptLabel.rect, scale));
  Place(accountEdit_, ScaleRect(kAccountEdit.rect, scale));
  Place(showButton_, ScaleRect(kShowButton.rect, scale));

  // The new font goes to every control before the old one is deleted.
  OwnedFont font = GuiFontFor(scale);
  const auto handle = reinterpret_cast<WPARAM>(
      font ? font.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  for (HWND control : {promptLabel_, accountEdit_, showButton_, pictureBox_.window()}) {
    SendMessageW(control, WM_SETFONT, handle, TRUE);
  }
  font_ = std::move(font);

  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
  OwnedIcon big = ProgramIcon(instance, SM_CXICON, scale);
  OwnedIcon small = ProgramIcon(instance, SM_CXSMICON, scale);
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  bigIcon_ = std::move(big);
  smallIcon_ = std::move(small);
}

void MainWindow::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
  // The controls first, then the window: at the place that the system
  // suggests, with the form's size at the new scale (the suggested rectangle
  // is the old size scaled, or what WM_GETDPISCALEDSIZE answered, but a
  // system may round it otherwise). The new client area gives the box its
  // new visible part (WM_SIZE).
  LayOut(DisplayScale::FromDpi(HIWORD(wParam)));
  const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
  const Size outer = ScaleSize(kMainWindowOuterSize, scale_);
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, outer.width, outer.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::Show() {
  // Activation moves the focus on to AccountEdit (WM_ACTIVATE below).
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

bool MainWindow::WindowAlive() const { return alive_; }

Text MainWindow::AccountGbk() const { return GbkFromUtf16(AccountText()); }

std::u16string MainWindow::AccountText() const {
  if (!accountEdit_) return {};
  const int length = GetWindowTextLengthW(accountEdit_);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(accountEdit_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return std::u16string(text.begin(), text.end());
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_ ? font_.get() : GetStockObject(DEFAULT_GUI_FONT));
    case WM_NCCREATE:
      // Per-monitor aware v1 (Windows 10 1607) scales the caption bar and
      // frame only when asked, here.
      EnableNonClientScaling(window_);
      break;
    case WM_GETDPISCALEDSIZE: {
      // Before a change of DPI, the system asks for the window's size at the
      // new DPI: the form's, exactly, rather than the old size scaled.
      auto& size = *reinterpret_cast<SIZE*>(lParam);
      const Size outer =
          ScaleSize(kMainWindowOuterSize, DisplayScale::FromDpi(static_cast<int>(wParam)));
      size.cx = outer.width;
      size.cy = outer.height;
      return TRUE;
    }
    case WM_DPICHANGED:
      OnDpiChanged(wParam, lParam);
      return 0;
    case WM_GETMINMAXINFO: {
      // The form decides the window's size. At a DPI beyond the range that
      // it scales to, the system's least width for a window with a caption
      // bar (its buttons at that DPI) may exceed it; the form's size wins.
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      const Size outer = ScaleSize(kMainWindowOuterSize, scale_);
      limits.ptMinTrackSize.x = std::min<LONG>(limits.ptMinTrackSize.x, outer.width);
      limits.ptMinTrackSize.y = std::min<LONG>(limits.ptMinTrackSize.y, outer.height);
      return 0;
    }
    case WM_SIZE:
      // The client area cuts the box off: a new one shows another part of it.
      pictureBox_.UpdateLook();
      return 0;
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case WM_COMMAND:
      OnCommand(wParam);
      return 0;
    case WM_CONTEXTMENU:
      if (OnContextMenu(reinterpret_cast<HWND>(wParam), lParam)) return 0;
      break;
    case kRunLookupMessage:
      RunLookup();
      return 0;
    case DM_GETDEFID:
      return 0;  // there is no default button ...
    case DM_SETDEFID:
      return TRUE;  // ... and none is made
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == promptLabel_) {
        // Black text on the button face, over the label's whole area.
        auto* dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lParam) == accountEdit_) {
        auto* dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
      }
      break;
    case WM_DESTROY:
      // The only window: its end is the program's. A window that never got
      // its controls was not the program's window yet and quits nothing.
      if (alive_) {
        alive_ = false;
        PostQuitMessage(0);
      }
      break;
    case WM_NCDESTROY:
      promptLabel_ = accountEdit_ = showButton_ = nullptr;
      focusBeforeDeactivation_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::OnCommand(WPARAM wParam) {
  // IDOK and IDCANCEL, which IsDialogMessage sends for Enter and Esc, do
  // nothing here: the window's own keys decide what those keys do.
  if (LOWORD(wParam) == kShowButtonId && HIWORD(wParam) == BN_CLICKED) {
    PostMessageW(window_, kRunLookupMessage, 0, 0);
  } else if (LOWORD(wParam) == kCopyPictureCommand) {
    CopyPicture();
  } else if (LOWORD(wParam) == kSavePictureCommand) {
    SavePictureAs();
  }
}

bool MainWindow::OnContextMenu(HWND from, LPARAM at) {
  const HWND box = pictureBox_.window();
  const bool fromKeyboard = at == -1;
  if (!box || !(from == box || (from == showButton_ && fromKeyboard))) return false;
  POINT where{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (fromKeyboard) {
    // At the box's top-left corner.
    where = POINT{0, 0};
    ClientToScreen(box, &where);
  }
  const int command = TrackPictureMenu(window_, where, MenuState());
  // The menu runs a loop of its own: act only on a window that still lives.
  if (command != 0 && alive_) OnCommand(MAKEWPARAM(command, 0));
  return true;
}

PictureMenuState MainWindow::MenuState() const { return PictureMenu(pictureBox_.Facts().format); }

void MainWindow::CopyPicture() {
  if (!alive_ || !MenuState().copyEnabled) return;
  const Image frame = pictureBox_.CurrentFrame();
  if (!frame.IsNull()) CopyFrameWithMessage(window_, frame);
}

void MainWindow::SavePictureAs(SaveDialogKind kind) {
  if (!alive_ || saveDialogOpen_ || !MenuState().saveEnabled) return;
  // What is saved is what shows when the dialog opens; holding the bytes
  // keeps them whatever happens meanwhile.
  const std::shared_ptr<const Bytes> bytes = pictureBox_.PictureBytes();
  const PictureFormat format = pictureBox_.Facts().format;
  if (!bytes) return;
  saveDialogOpen_ = true;
  const std::optional<std::filesystem::path> path =
      AskSavePath(window_, SuggestedFileName(pictureBox_.Account(), format), SaveFilterFor(format),
                  kSavePictureTitle, kind);
  saveDialogOpen_ = false;
  // A window closed while the dialog was open took the dialog with it: no
  // file is written then.
  if (!path || !alive_) return;
  SaveBytesWithMessage(window_, *path, *bytes);
}

bool MainWindow::SavePictureTo(const std::filesystem::path& path) {
  const std::shared_ptr<const Bytes> bytes = pictureBox_.PictureBytes();
  if (!alive_ || !bytes || !MenuState().saveEnabled) return false;
  return SaveBytesWithMessage(window_, path, *bytes);
}

void MainWindow::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(window_, focus)) focusBeforeDeactivation_ = focus;
  } else if (HIWORD(wParam) == 0) {  // not minimised
    RestoreFocus();
  }
}

void MainWindow::RestoreFocus() {
  HWND target = focusBeforeDeactivation_;
  if (!target || !IsChild(window_, target) || !IsWindowVisible(target) ||
      !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(window_, nullptr, FALSE);  // the first in focus order
  }
  if (target) SetFocus(target);
}

void MainWindow::RunLookup() {
  ShowLookup(*this, pictureHost_);
  ++lookupsFinished_;
}
