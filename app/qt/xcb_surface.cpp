/*
 * Draws canvas pixels into one X window over a connection of its own. Connect keeps that
 * connection only when the default screen's root visual maps onto the canvas's layout. SetWindow
 * checks the window's own depth and visual the same way, records the server's pixel layout and
 * largest request, and makes a graphics context. Put cuts the wanted area to the canvas and sends
 * it with xcb_put_image in strips of whole rows, handing over the canvas rows unchanged where
 * their bytes already match. ClearWindow frees the graphics context; SetWindow calls it first, and
 * the destructor calls it before disconnecting.
 */
#include "app/qt/xcb_surface.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// xcb hands out replies as malloc'd memory that the caller frees with free; Reply owns one, so
// each return in SetWindow releases what it got.
template <typename T>
struct FreeReply {
  void operator()(T* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// Walks every depth the screen allows and every visual listed under it. On a match it stores the
// depth the visual was listed under; otherwise it returns null and leaves `depth` untouched.
const xcb_visualtype_t* FindVisual(const xcb_screen_t* screen, xcb_visualid_t id,
                                   std::uint8_t* depth) {
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == id) {
        *depth = d.data->depth;
        return v.data;
      }
    }
  }
  return nullptr;
}

// The screen whose root window is `root`, or null when no screen of this connection has it.
const xcb_screen_t* FindScreen(const xcb_setup_t* setup, xcb_window_t root) {
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    if (s.data->root == root) return s.data;
  }
  return nullptr;
}

// The server's image layout for one depth, when an RGB32 image maps onto it.
struct PixelLayout {
  std::uint8_t depth = 0;
  int bytesPerPixel = 0;  // 4 or 3
  // The multiple, in bytes, that each row is padded to: 1, 2 or 4, from the server's scanline pad
  // in bits.
  int scanlinePadBytes = 4;
};

// Only the first pixmap format listed for `depth` counts, since the loop returns at it either way.
// For example, depth 24 at 32 bits per pixel with a 32-bit pad gives 4 bytes per pixel and 4 pad
// bytes.
bool SupportedLayout(const xcb_setup_t* setup, const xcb_visualtype_t* visual,
                     std::uint8_t depth, PixelLayout* layout) {
  if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) return false;
  if (visual->red_mask != 0xff0000u || visual->green_mask != 0x00ff00u ||
      visual->blue_mask != 0x0000ffu)
    return false;
  if (depth != 24 && depth != 32) return false;
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth != depth) continue;
    const int bpp = f.data->bits_per_pixel;
    const int pad = f.data->scanline_pad;
    // 24 bits per pixel is taken only at depth 24; PackRow then writes three bytes per pixel.
    if ((bpp != 32 && bpp != 24) || (bpp == 24 && depth != 24)) return false;
    if (pad != 8 && pad != 16 && pad != 32) return false;
    layout->depth = depth;
    layout->bytesPerPixel = bpp / 8;
    layout->scanlinePadBytes = pad / 8;
    return true;
  }
  return false;
}

class XcbSurfaceImpl final : public XcbSurface {
 public:
  explicit XcbSurfaceImpl(xcb_connection_t* connection) : connection_(connection) {}
  ~XcbSurfaceImpl() override {
    ClearWindow();
    xcb_disconnect(connection_);
  }

  // Steps to the screen numbered `screenNumber` (false when there are fewer screens) and checks
  // its root visual as SetWindow checks a window's.
  bool RootVisualSupported(int screenNumber) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    auto it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return false;
    std::uint8_t depth = 0;
    const xcb_visualtype_t* visual = FindVisual(it.data, it.data->root_visual, &depth);
    PixelLayout layout;
    return SupportedLayout(setup, visual, depth, &layout);
  }

  bool SetWindow(std::uint32_t window) override {
    ClearWindow();
    if (window == 0) return false;
    // Both requests go out before either reply is awaited, so one round trip answers both. Since
    // ClearWindow ran first, any failure below leaves no window.
    auto geometryCookie = xcb_get_geometry(connection_, window);
    auto attributesCookie = xcb_get_window_attributes(connection_, window);
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, geometryCookie, nullptr));
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection_, attributesCookie, nullptr));
    if (!geometry || !attributes) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_screen_t* screen = FindScreen(setup, geometry->root);
    if (!screen) return false;
    std::uint8_t visualDepth = 0;
    const xcb_visualtype_t* visual = FindVisual(screen, attributes->visual, &visualDepth);
    PixelLayout layout;
    // The visual must be listed under the window's own depth, and that depth must map onto the
    // canvas's layout.
    if (visualDepth != geometry->depth ||
        !SupportedLayout(setup, visual, geometry->depth, &layout))
      return false;
    // Whole rows per request: the request header takes 24 bytes.
    const std::size_t maxBytes = std::size_t{xcb_get_maximum_request_length(connection_)} * 4;
    // The limit is counted in 4-byte units, and 64 bytes are held back for the header. For
    // example, a 65,535-unit limit gives 262,140 bytes, of which 262,076 may carry pixels.
    if (maxBytes <= 1024) return false;
    maxRequestBytes_ = maxBytes - 64;
    layout_ = layout;
    // The graphics context takes default values; Put uses it for every strip.
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, window, 0, nullptr);
    window_ = window;
    return true;
  }

  void ClearWindow() override {
    if (gc_ != 0) xcb_free_gc(connection_, gc_);
    gc_ = 0;
    window_ = 0;
    Flush();
  }

  bool HasWindow() const override { return window_ != 0; }

  void Put(const BoxCanvas& canvas, const Rect& wanted) override {
    const Rect area = Intersect(wanted, canvas.Area());
    if (window_ == 0 || area.IsEmpty() || xcb_connection_has_error(connection_)) return;
    const int width = area.Width();
    const std::size_t rowBytes = std::size_t(width) * layout_.bytesPerPixel;
    const std::size_t pad = layout_.scanlinePadBytes;
    // Rounds the row up to the pad. For example, 10 pixels at 3 bytes is 30 bytes, which a 4-byte
    // pad makes 32.
    const std::size_t stride = (rowBytes + pad - 1) / pad * pad;
    if (stride == 0 || stride > maxRequestBytes_) return;  // absurdly wide: nothing sane to do
    // The strip's rows are capped at 32,768 to fit the 16-bit height. For example, a stride of
    // 4,000 bytes with 262,076 bytes to spare gives 65 rows per strip.
    const int rowsPerStrip = int(std::min<std::size_t>(maxRequestBytes_ / stride, 1u << 15));
    // Canvas rows are already the server's rows when it takes 32 bits per
    // pixel, least significant byte first, this machine is little-endian, and
    // the area spans the canvas's whole width (its rows lie back to back).
    const bool sendAsIs = layout_.bytesPerPixel == 4 && stride == rowBytes &&
                          width == canvas.Area().Width() &&
                          std::endian::native == std::endian::little;
    // The area's corner in canvas coordinates, for reading rows. The image goes to the window at
    // the area's own coordinates.
    const int firstColumn = area.left - canvas.Area().left;
    const int firstRow = area.top - canvas.Area().top;
    std::vector<std::uint8_t> strip;
    for (int y = 0; y < area.Height(); y += rowsPerStrip) {
      const int rows = std::min(rowsPerStrip, area.Height() - y);
      // When sent as is, `data` points into the canvas itself, `rows` rows back to back.
      const auto* data = reinterpret_cast<const std::uint8_t*>(canvas.Row(firstRow + y));
      if (!sendAsIs) {
        // Zero-filled, so the pad bytes at the end of each row have a set value.
        strip.assign(stride * rows, 0);
        for (int r = 0; r < rows; ++r)
          PackRow(canvas.Row(firstRow + y + r) + firstColumn, width, strip.data() + stride * r);
        data = strip.data();
      }
      // Width, height and position go into X's 16-bit fields.
      xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, std::uint16_t(width),
                    std::uint16_t(rows), std::int16_t(area.left), std::int16_t(area.top + y), 0,
                    layout_.depth, std::uint32_t(stride * rows), data);
    }
    Flush();
  }

 private:
  // One row of 0xffRRGGBB pixels in the server's layout: blue, green, red and
  // (for 32 bits per pixel) the padding byte, least significant byte first.
  void PackRow(const std::uint32_t* src, int width, std::uint8_t* out) const {
    const int size = layout_.bytesPerPixel;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = src[x] | 0xff000000u;
      // Byte b takes bits 8b to 8b+7, so 0xffRRGGBB goes out as BB, GG, RR, ff; at 3 bytes the ff
      // is left off.
      for (int b = 0; b < size; ++b) out[size * x + b] = std::uint8_t(pixel >> (8 * b));
    }
  }

  // Sends what is queued and drops whatever came back: this connection asks
  // for no events, so all that arrives are errors about windows that are gone.
  void Flush() {
    xcb_flush(connection_);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }

  xcb_connection_t* connection_;
  // 0 means no window: Put sends nothing and HasWindow is false.
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  PixelLayout layout_;
  // Largest pixel payload of one put_image request, set by SetWindow.
  std::size_t maxRequestBytes_ = 0;
};

}  // namespace

std::unique_ptr<XcbSurface> XcbSurface::Connect() {
  int screenNumber = 0;
  // A null display name makes xcb read DISPLAY and report the default screen's number. A failed
  // connection is still returned as an object, so its error state is checked below.
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (!connection) return nullptr;
  auto surface = std::make_unique<XcbSurfaceImpl>(connection);  // disconnects in every case
  if (xcb_connection_has_error(connection) || !surface->RootVisualSupported(screenNumber))
    return nullptr;
  return surface;
}
