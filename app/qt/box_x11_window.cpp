/*
 * On X11, makes the box a native window that paints on screen and binds an XcbSurface to that
 * window during paints. It switches the box back to Qt painting when the surface is unusable.
 */
#include "app/qt/box_x11_window.h"

#include <QWidget>
#include <cstdint>

#include "app/qt/platform_name.h"
#include "app/qt/xcb_surface.h"

BoxX11Window::BoxX11Window(QWidget& box) : box_(box) {}

BoxX11Window::~BoxX11Window() = default;

void BoxX11Window::SetUp() {
  if (!OnX11()) return;
  paintsOnScreen_ = true;
  box_.setAttribute(Qt::WA_NativeWindow);
  box_.setAttribute(Qt::WA_PaintOnScreen);
  box_.setAttribute(Qt::WA_NoSystemBackground);
}

bool BoxX11Window::HasWindow() const { return xcb_ && xcb_->HasWindow(); }

BoxX11Window::Binding BoxX11Window::Bind() {
  const WId window = box_.internalWinId();
  // Qt creates the native window lazily, and until then internalWinId is 0.
  if (window == 0) return Binding::kNoWindowYet;
  // A failed connect leaves xcb_ empty, so the next Bind tries again.
  if (!xcb_) xcb_ = XcbSurface::Connect();
  if (!xcb_ || !xcb_->SetWindow(static_cast<std::uint32_t>(window))) return Binding::kUnusable;
  return Binding::kBound;
}

void BoxX11Window::Unbind() {
  if (xcb_) xcb_->ClearWindow();
}

void BoxX11Window::FallBackToQtPainting() {
  xcb_.reset();
  paintsOnScreen_ = false;
  // Clearing these attributes restores Qt's paint engine and background fill, and update() then
  // asks for the first paint through Qt.
  box_.setAttribute(Qt::WA_PaintOnScreen, false);
  box_.setAttribute(Qt::WA_NoSystemBackground, false);
  box_.update();
}

void BoxX11Window::Put(const BoxCanvas& canvas, const Rect& area) {
  if (HasWindow()) xcb_->Put(canvas, area);
}
