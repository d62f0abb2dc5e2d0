#include "app/qt/wayland_surface.h"

#include <poll.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "app/qt/platform_name.h"
#include "app/qt/subsurface_placement.h"

namespace {

// A few buffers are enough for a compositor that releases the one before
// last; when all of them are still held, a frame waits this long for one.
constexpr std::size_t kMaxBuffers = 4;
constexpr int kReleaseWaitMs = 50;
// Far more than any box on any screen needs: a larger canvas (an absurd
// scale) is refused rather than allocated.
constexpr std::size_t kMaxBufferBytes = std::size_t{256} << 20;

// One wl_shm buffer with its own mapping; busy from its commit until the
// compositor releases it.
struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  std::size_t bytes = 0;
  Size size;
  bool busy = false;

  ~ShmBuffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (pixels) munmap(pixels, bytes);
  }
};

void OnBufferRelease(void* data, wl_buffer* /*buffer*/) {
  static_cast<ShmBuffer*>(data)->busy = false;
}
const wl_buffer_listener kBufferListener = {OnBufferRelease};

// A buffer of `size` pixels in XRGB8888, or nullptr.
std::unique_ptr<ShmBuffer> AllocateBuffer(wl_shm* shm, Size size) {
  const std::size_t stride = std::size_t(size.width) * 4;
  const std::size_t bytes = stride * std::size_t(size.height);
  if (size.width <= 0 || size.height <= 0 || bytes > kMaxBufferBytes) return nullptr;
  const int fd = memfd_create("show-viewer-picture-box", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  auto result = std::make_unique<ShmBuffer>();
  void* mapped = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
    mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  result->pixels = static_cast<std::uint32_t*>(mapped);
  result->bytes = bytes;
  result->size = size;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
  result->buffer = wl_shm_pool_create_buffer(
      pool, 0, size.width, size.height, static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);  // the buffer keeps what it needs of the pool
  close(fd);
  if (!result->buffer) return nullptr;
  wl_buffer_add_listener(result->buffer, &kBufferListener, result.get());
  return result;
}

// wl_surface.set_buffer_scale came with version 3 of wl_compositor; version 1
// suffices at buffer scale 1.
constexpr std::uint32_t kBufferScaleVersion = 3;

// The compositor's globals that the surface needs, bound on its own queue.
struct Globals {
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto& globals = *static_cast<Globals*>(data);
  const std::string_view which(interface);
  if (which == wl_compositor_interface.name && !globals.compositor) {
    globals.compositor = static_cast<wl_compositor*>(wl_registry_bind(
        registry, name, &wl_compositor_interface, std::min(version, kBufferScaleVersion)));
  } else if (which == wl_subcompositor_interface.name && !globals.subcompositor) {
    globals.subcompositor = static_cast<wl_subcompositor*>(
        wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (which == wl_shm_interface.name && !globals.shm) {
    globals.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}
void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

class QtSubsurface final : public WaylandSurface {
 public:
  explicit QtSubsurface(wl_display* display)
      : display_(display), queue_(wl_display_create_queue(display)) {}

  ~QtSubsurface() override {
    ClearWindow();
    if (globals_.shm) wl_shm_destroy(globals_.shm);
    if (globals_.subcompositor) wl_subcompositor_destroy(globals_.subcompositor);
    if (globals_.compositor) wl_compositor_destroy(globals_.compositor);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    if (queue_) wl_event_queue_destroy(queue_);
  }

  // Binds the globals on the surface's own queue; false when one is missing.
  bool BindGlobals() {
    if (!queue_) return false;
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (!wrapper) return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!registry_) return false;
    wl_registry_add_listener(registry_, &kRegistryListener, &globals_);
    if (wl_display_roundtrip_queue(display_, queue_) < 0) return false;
    // The compositor's version decides whether a buffer scale can be set.
    if (globals_.compositor) {
      compositorVersion_ = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(globals_.compositor));
    }
    return globals_.compositor && globals_.subcompositor && globals_.shm;
  }

  bool SetWindow(QWindow* window, const Point& boxOrigin) override {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QPlatformWindow* platformWindow = window ? window->handle() : nullptr;
    auto* parent =
        native && platformWindow
            ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window))
            : nullptr;
    if (!parent) {
      ClearWindow();
      return false;
    }
    if (parent != parent_) {
      ClearWindow();
      surface_ = wl_compositor_create_surface(globals_.compositor);
      subsurface_ = wl_subcompositor_get_subsurface(globals_.subcompositor, surface_, parent);
      wl_subsurface_set_desync(subsurface_);
      // Clicks over the box go to the window beneath.
      wl_region* none = wl_compositor_create_region(globals_.compositor);
      wl_surface_set_input_region(surface_, none);
      wl_region_destroy(none);
      parent_ = parent;
      placed_ = {};
      shown_ = false;
    }
    // The platform window's device pixel ratio is the wl_surface's buffer
    // scale; its frame margins (Qt's own title bar) are in surface units.
    bufferScale_ = std::max(1, static_cast<int>(std::lround(platformWindow->devicePixelRatio())));
    if (compositorVersion_ < kBufferScaleVersion) bufferScale_ = 1;
    const QMargins margins = platformWindow->frameMargins();
    clientOrigin_ = {margins.left(), margins.top()};
    boxOrigin_ = boxOrigin;
    return true;
  }

  void ClearWindow() override {
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (surface_) wl_surface_destroy(surface_);
    subsurface_ = nullptr;
    surface_ = nullptr;
    parent_ = nullptr;
    buffers_.clear();
    wl_display_flush(display_);
  }

  bool HasWindow() const override { return surface_ != nullptr; }

  bool Put(const BoxCanvas& canvas, const Rect& area) override {
    if (!surface_) return false;
    const SubsurfacePlacement placement = PlaceSubsurface(boxOrigin_, canvas.Area(), bufferScale_);
    if (placement.IsEmpty()) {
      Hide();
      return true;
    }
    const Size size{placement.pixels.Width(), placement.pixels.Height()};
    bool allocationFailed = false;
    ShmBuffer* buffer = TakeBuffer(size, allocationFailed);
    if (!buffer) {
      if (allocationFailed) {
        Hide();
        return false;
      }
      // Every buffer is still on the screen: this frame is left out, and the
      // next one marks its area as changed too.
      missed_ = Unite(missed_, area);
      return true;
    }
    CopyPixels(canvas, placement.pixels, *buffer);

    Rect damage = Unite(area, missed_);
    missed_ = {};
    if (!(placement == placed_) || placedScale_ != bufferScale_ ||
        !(placedClientOrigin_ == clientOrigin_) || !shown_) {
      const Rect& units = placement.units;
      wl_subsurface_set_position(subsurface_, clientOrigin_.x + units.left,
                                 clientOrigin_.y + units.top);
      if (compositorVersion_ >= kBufferScaleVersion)
        wl_surface_set_buffer_scale(surface_, bufferScale_);
      wl_region* opaque = wl_compositor_create_region(globals_.compositor);
      wl_region_add(opaque, 0, 0, units.Width(), units.Height());
      wl_surface_set_opaque_region(surface_, opaque);
      wl_region_destroy(opaque);
      placed_ = placement;
      placedScale_ = bufferScale_;
      placedClientOrigin_ = clientOrigin_;
      damage = placement.pixels;
    }
    const Rect units = DamagedUnits(placement, damage, bufferScale_);
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    if (!units.IsEmpty())
      wl_surface_damage(surface_, units.left, units.top, units.Width(), units.Height());
    wl_surface_commit(surface_);
    buffer->busy = true;
    shown_ = true;
    wl_display_flush(display_);
    return true;
  }

 private:
  // A buffer of `size` that the compositor does not hold: one released, a new
  // one, or after a short wait one released then. Null when none is free in
  // time, or (`allocationFailed`) when a new one could not be made.
  ShmBuffer* TakeBuffer(Size size, bool& allocationFailed) {
    ReadEvents(0);
    std::erase_if(buffers_, [size](const auto& b) { return !(b->size == size); });
    auto free = [this]() -> ShmBuffer* {
      for (const auto& b : buffers_)
        if (!b->busy) return b.get();
      return nullptr;
    };
    if (ShmBuffer* buffer = free()) return buffer;
    if (buffers_.size() < kMaxBuffers) {
      std::unique_ptr<ShmBuffer> buffer = AllocateBuffer(globals_.shm, size);
      if (!buffer) {
        allocationFailed = true;
        return nullptr;
      }
      buffers_.push_back(std::move(buffer));
      return buffers_.back().get();
    }
    ReadEvents(kReleaseWaitMs);
    return free();
  }

  // Reads what the compositor has sent (waiting up to `timeoutMs` for it) and
  // handles the events for this surface's queue: buffer releases. Other
  // threads reading the same connection (Qt's) take their own events.
  void ReadEvents(int timeoutMs) {
    while (wl_display_prepare_read_queue(display_, queue_) != 0) {
      if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return;
    }
    wl_display_flush(display_);
    pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&readable, 1, timeoutMs) > 0 && (readable.revents & POLLIN)) {
      wl_display_read_events(display_);
    } else {
      wl_display_cancel_read(display_);
    }
    wl_display_dispatch_queue_pending(display_, queue_);
  }

  // The canvas's `pixels` (box pixels) into the buffer, row by row.
  static void CopyPixels(const BoxCanvas& canvas, const Rect& pixels, ShmBuffer& buffer) {
    const Rect& at = canvas.Area();
    const std::size_t rowBytes = std::size_t(pixels.Width()) * 4;
    for (int y = 0; y < pixels.Height(); ++y) {
      const std::uint32_t* from = canvas.Row(pixels.top - at.top + y) + (pixels.left - at.left);
      std::memcpy(buffer.pixels + std::size_t(y) * std::size_t(pixels.Width()), from, rowBytes);
    }
  }

  // Nothing on the subsurface: what the window drew beneath shows.
  void Hide() {
    if (!shown_) return;
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
    wl_display_flush(display_);
    shown_ = false;
  }

  wl_display* display_;
  wl_event_queue* queue_;
  wl_registry* registry_ = nullptr;
  Globals globals_;
  std::uint32_t compositorVersion_ = 1;

  wl_surface* parent_ = nullptr;  // Qt's, not ours
  wl_surface* surface_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;

  int bufferScale_ = 1;
  Point clientOrigin_;
  Point boxOrigin_;
  SubsurfacePlacement placed_;
  int placedScale_ = 0;
  Point placedClientOrigin_;
  bool shown_ = false;
  Rect missed_;
};

}  // namespace

std::unique_ptr<WaylandSurface> WaylandSurface::Connect() {
  if (!OnWayland()) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* display = native
                      ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                      : nullptr;
  if (!display) return nullptr;
  auto surface = std::make_unique<QtSubsurface>(display);
  if (!surface->BindGlobals()) return nullptr;
  return surface;
}
