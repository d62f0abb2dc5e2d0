#include "app/win32/picture_box.h"

#include <utility>

#include "app/animation/frame_player.h"
#include "app/win32/gdi_handles.h"
#include "app/win32/window_procedure.h"
#include "picture/picture.h"

namespace {

constexpr wchar_t kClassName[] = L"ShowViewerPictureBox";

// The button-face colour as 0xRRGGBB.
std::uint32_t FaceColour() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  return (std::uint32_t{GetRValue(face)} << 16) | (std::uint32_t{GetGValue(face)} << 8) |
         std::uint32_t{GetBValue(face)};
}

}  // namespace

PictureBox::PictureBox() = default;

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
  StopAnimation();
  if (window_) DestroyWindow(window_);
}

bool PictureBox::Create(HINSTANCE instance, HWND parent, const RECT& rect, int id) {
  if (window_ || !RegisterWindowClass(instance)) return false;
  // WM_NCCREATE ties the window to this object (window_ included).
  return CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect.left,
                         rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                         this) != nullptr;
}

void PictureBox::SetPicture(const Bytes& bytes) {
  StopAnimation();
  cursor_.reset();
  picture_.reset();
  // The decoded picture is the box's own copy: it keeps what it needs of the bytes.
  if (!bytes.empty()) picture_ = DecodePicture(bytes.data(), bytes.size());
  if (picture_) cursor_ = picture_->Frames();
  if (!cursor_) picture_.reset();
  {
    std::lock_guard lock(canvasMutex_);
    background_ = FaceColour();
    ComposeHeldFrame();
  }
  if (window_) InvalidateRect(window_, nullptr, FALSE);  // painted in the next event pass
}

LRESULT PictureBox::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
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
      // Also sent while the window is being made. A running animation stops
      // and goes on at the next paint, on a canvas of the new size.
      StopAnimation();
      FitCanvas();
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      // The thread draws into this window: it ends before the window does.
      StopAnimation();
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void PictureBox::Paint() {
  const std::uint32_t face = FaceColour();
  {
    PaintDc dc(window_);
    std::lock_guard lock(canvasMutex_);
    // The system's colours may have changed since the canvas was composed; a
    // running animation takes the new colour with its next frame.
    if (face != background_) {
      background_ = face;
      if (!player_) ComposeHeldFrame();
    }
    canvas_.Draw(dc.get(), dc.Area());
  }
  if (picture_ && picture_->IsAnimated() && !player_) StartAnimation();
}

void PictureBox::FitCanvas() {
  RECT client{};
  GetClientRect(window_, &client);
  std::lock_guard lock(canvasMutex_);
  canvas_.Resize(client.right, client.bottom);
  background_ = FaceColour();
  ComposeHeldFrame();
}

void PictureBox::ComposeHeldFrame() {
  canvas_.Compose(cursor_ ? &cursor_->Current() : nullptr, background_);
}

void PictureBox::StartAnimation() {
  if (!cursor_ || !window_) return;
  player_ = std::make_unique<FramePlayer>(
      std::move(cursor_),
      [this, window = window_](const FrameCursor& cursor) { ShowNextFrame(window, cursor); });
}

void PictureBox::StopAnimation() {
  if (!player_) return;
  cursor_ = player_->Stop();
  player_.reset();
}

void PictureBox::ShowNextFrame(HWND window, const FrameCursor& cursor) {
  std::lock_guard lock(canvasMutex_);
  const RECT changed = canvas_.Compose(&cursor.Current(), background_);
  if (IsRectEmpty(&changed)) return;
  // The window outlives this thread (WM_DESTROY joins it first), so its
  // handle stays good here. GetDC neither sends nor waits for a message.
  WindowDc dc(window);
  canvas_.Draw(dc.get(), changed);
}
