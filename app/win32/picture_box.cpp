#include "app/win32/picture_box.h"

#include <string>
#include <utility>

#include "app/core/picture_description.h"
#include "app/win32/box_accessible.h"
#include "app/win32/gdi_canvas.h"
#include "app/win32/gdi_handles.h"
#include "app/win32/rect_conversion.h"
#include "app/win32/window_procedure.h"
#include "common/win32/wide_text.h"

namespace {

constexpr wchar_t kClassName[] = L"ShowViewerPictureBox";

// The button-face colour as 0xRRGGBB.
std::uint32_t FaceColour() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  return (std::uint32_t{GetRValue(face)} << 16) | (std::uint32_t{GetGValue(face)} << 8) |
         std::uint32_t{GetBValue(face)};
}

// The part of `window` that its parent's client area shows, in the window's
// client coordinates: the window's edge cuts the box off.
Rect VisiblePart(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const HWND parent = GetParent(window);
  if (!parent) return FromRECT(client);
  RECT parentClient{};
  GetClientRect(parent, &parentClient);
  MapWindowPoints(parent, window, reinterpret_cast<POINT*>(&parentClient), 2);
  return Intersect(FromRECT(client), FromRECT(parentClient));
}

}  // namespace

PictureBox::PictureBox()
    : describer_(std::make_shared<const BoxDescriber>(
          [this] { return WideFromUtf8(PictureDescription(model_.Facts())); })) {}

bool PictureBox::RegisterWindowClass(HINSTANCE instance) {
  // No CS_OWNDC or CS_CLASSDC: the animation thread takes a device context of
  // its own with GetDC, which a shared or window-owned context would not give.
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &OwnedWindowProcedure<PictureBox>;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = nullptr;  // WM_PAINT covers every pixel itself
  windowClass.lpszClassName = kClassName;
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

PictureBox::~PictureBox() {
  model_.StopAnimation();
  if (window_) DestroyWindow(window_);
}

bool PictureBox::Create(HINSTANCE instance, HWND parent, const RECT& rect, int id) {
  if (window_ || !RegisterWindowClass(instance)) return false;
  // WM_NCCREATE ties the window to this object (window_ included).
  // The window text names the box for screen readers.
  return CreateWindowExW(0, kClassName, WideFromUtf8(kPictureBoxName).c_str(),
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                         this) != nullptr;
}

LRESULT PictureBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);  // kept like any control's; no text is drawn
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
    case WM_MOVE:
      // Also sent while the window is being made. A new visible part stops a
      // running animation, which goes on at the next paint.
      UpdateLook();
      return 0;
    case WM_GETOBJECT:
      if (const LRESULT object = AnswerBoxGetObject(window_, describer_, wParam, lParam))
        return object;
      break;
    case WM_DESTROY:
      // The thread draws into this window: it ends before the window does.
      model_.StopAnimation();
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void PictureBox::SetPicture(Bytes bytes, Text account) {
  model_.SetPicture(std::move(bytes), std::move(account));
  if (window_) NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

void PictureBox::SetScale(DisplayScale scale) {
  scale_ = scale;
  UpdateLook();
}

void PictureBox::UpdateLook() {
  if (!window_) return;
  BoxLook look;
  look.visible = VisiblePart(window_);
  look.scale = scale_;
  look.background = FaceColour();
  model_.SetLook(look);
}

void PictureBox::Paint() {
  // The system's colours may have changed since the canvas was composed.
  UpdateLook();
  PaintDc dc(window_);
  model_.Paint([&](const BoxCanvas& canvas) { DrawCanvas(dc.get(), canvas, FromRECT(dc.Area())); });
}

void PictureBox::Put(const BoxCanvas& canvas, const Rect& area) {
  // GetDC neither sends nor waits for a message.
  WindowDc dc(window_);
  DrawCanvas(dc.get(), canvas, area);
}

void PictureBox::RepaintLater() {
  if (window_) InvalidateRect(window_, nullptr, FALSE);  // painted in the next event pass
}
