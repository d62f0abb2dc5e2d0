#include "app/qt/wayland_surface.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>

#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "app/qt/platform_name.h"
#include "app/qt/qt_wayland_handles.h"
#include "app/qt/subsurface_placement.h"

namespace {

// A few buffers are enough for a compositor that releases the one before
// last; when all of them are still held, a frame waits this long for one
// before it is left out.
constexpr std::size_t kMaxBuffers = 4;
constexpr auto kReleaseWait = std::chrono::milliseconds(50);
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

// Events are dispatched only with the surface's mutex held (DispatchPending),
// so their handlers may change what that mutex guards.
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

// wl_surface.set_buffer_scale came with version 3 of wl_compositor,
// wl_surface.damage_buffer with version 4; version 1 suffices at buffer
// scale 1.
constexpr std::uint32_t kBufferScaleVersion = 3;
constexpr std::uint32_t kDamageBufferVersion = 4;

// The compositor's globals that the surface needs, bound on its own queue;
// the viewporter is optional.
struct Globals {
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  wp_viewporter* viewporter = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto& globals = *static_cast<Globals*>(data);
  const std::string_view which(interface);
  if (which == wl_compositor_interface.name && !globals.compositor) {
    globals.compositor = static_cast<wl_compositor*>(wl_registry_bind(
        registry, name, &wl_compositor_interface, std::min(version, kDamageBufferVersion)));
  } else if (which == wl_subcompositor_interface.name && !globals.subcompositor) {
    globals.subcompositor = static_cast<wl_subcompositor*>(
        wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (which == wl_shm_interface.name && !globals.shm) {
    globals.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (which == wp_viewporter_interface.name && !globals.viewporter) {
    globals.viewporter =
        static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
  }
}
void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

bool IsWhole(double scale) { return std::abs(scale - std::round(scale)) < 1e-9; }

class QtSubsurface final : public WaylandSurface {
 public:
  explicit QtSubsurface(wl_display* display)
      : display_(display),
        queue_(wl_display_create_queue(display)),
        wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  ~QtSubsurface() override {
    ClearWindow();
    if (globals_.viewporter) wp_viewporter_destroy(globals_.viewporter);
    if (globals_.shm) wl_shm_destroy(globals_.shm);
    if (globals_.subcompositor) wl_subcompositor_destroy(globals_.subcompositor);
    if (globals_.compositor) wl_compositor_destroy(globals_.compositor);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    if (queue_) wl_event_queue_destroy(queue_);
    if (wake_ >= 0) close(wake_);
  }

  // Binds the globals on the surface's own queue; false when one is missing.
  bool BindGlobals() {
    if (!queue_ || wake_ < 0) return false;
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (!wrapper) return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    if (!registry_) return false;
    wl_registry_add_listener(registry_, &kRegistryListener, &globals_);
    // Nothing else uses the queue yet: no lock needed.
    if (wl_display_roundtrip_queue(display_, queue_) < 0) return false;
    if (globals_.compositor) {
      compositorVersion_ = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(globals_.compositor));
    }
    return globals_.compositor && globals_.subcompositor && globals_.shm;
  }

  bool SetWindow(QWindow* window, const Point& boxOrigin) override {
    const QtWaylandWindow qt = QtWaylandWindowOf(window);
    std::lock_guard lock(mutex_);
    if (!qt.surface) {
      ClearLocked();
      return false;
    }
    // The window has another wl_surface than the one that the subsurface
    // hangs on (where Qt does not report a surface's end, a new one can come
    // without a hide): the old parent is gone or going, and a subsurface
    // cannot change parents. It is made anew on the new one. (A new surface
    // at the old one's very address is not told apart by this check.)
    if (surface_ && qt.surface != parent_) ClearLocked();
    if (!surface_) {
      surface_ = wl_compositor_create_surface(globals_.compositor);
      subsurface_ = wl_subcompositor_get_subsurface(globals_.subcompositor, surface_, qt.surface);
      parent_ = qt.surface;
      wl_subsurface_set_desync(subsurface_);
      synced_ = false;
      // Clicks over the box go to the window beneath.
      wl_region* none = wl_compositor_create_region(globals_.compositor);
      wl_surface_set_input_region(surface_, none);
      wl_region_destroy(none);
      if (globals_.viewporter)
        viewport_ = wp_viewporter_get_viewport(globals_.viewporter, surface_);
      placed_ = {};
      shown_ = false;
    }
    scale_ = qt.scale > 0 ? qt.scale : 1;
    clientOrigin_ = {qt.margins.left(), qt.margins.top()};
    boxOrigin_ = boxOrigin;
    return true;
  }

  void ClearWindow() override {
    std::lock_guard lock(mutex_);
    ClearLocked();
  }

  bool HasWindow() const override {
    std::lock_guard lock(mutex_);
    return surface_ != nullptr;
  }

  bool Show(const BoxCanvas& canvas) override {
    std::lock_guard lock(mutex_);
    if (!surface_) return false;
    DispatchPending();
    const Layout layout = LayOut(canvas);
    if (layout.placement.IsEmpty()) {
      Hide();
      return true;
    }
    bool allocationFailed = false;
    ShmBuffer* buffer = TakeBuffer(layout.placement.pixels.Extent(), allocationFailed);
    if (!buffer) {
      // Every buffer is still on the screen, and a paint does not wait:
      // the window's own drawing of the box shows until the next frame.
      Hide();
      return !allocationFailed;
    }
    if (!shown_ || !(layout == placed_)) {
      // A new place, size or scale: committed synchronised, it shows with
      // the window's own next commit (Qt's, right after this paint), so the
      // box never shows at its new place over the window's old content or
      // the other way round. The first frame after the window's commit
      // desynchronises it again (PutFrame).
      if (!synced_) {
        wl_subsurface_set_sync(subsurface_);
        synced_ = true;
      }
      Place(layout);
    }
    missed_ = {};
    Commit(canvas, layout, *buffer, layout.placement.pixels);
    return true;
  }

  void AwaitFrame(std::stop_token stop) override {
    std::uint64_t count = 0;
    while (read(wake_, &count, sizeof count) > 0) {
    }
    std::stop_callback wakeUp(stop, [this] {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    });
    const auto giveUp = std::chrono::steady_clock::now() + kReleaseWait;
    int timeoutMs = 0;
    for (;;) {
      if (!ReadEvents(timeoutMs) || stop.stop_requested()) return;
      {
        std::lock_guard lock(mutex_);
        if (!surface_ || HasBufferFor(placed_.placement.pixels.Extent())) return;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          giveUp - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      timeoutMs = static_cast<int>(left.count());
    }
  }

  bool PutFrame(const BoxCanvas& canvas, const Rect& area) override {
    std::lock_guard lock(mutex_);
    if (!surface_) return false;
    DispatchPending();
    missed_ = Unite(missed_, area);
    // The compositor has not shown the last commit yet: this frame is left
    // out. After a paint's synchronised commit this also waits for the
    // window: a synchronised subsurface's commit, with its frame callback,
    // is held until the window's own next commit and applied with it (and
    // with the new position), so the callback cannot come before that. Only
    // then may the subsurface run desynchronised again: set_desync would
    // apply the held buffer, scale and viewport at once, at the old position.
    if (frame_) return true;
    if (synced_) {
      wl_subsurface_set_desync(subsurface_);
      synced_ = false;
    }
    const Layout layout = LayOut(canvas);
    // A paint that places the subsurface anew is still to come: left out.
    if (!(layout == placed_) || layout.placement.IsEmpty()) return true;
    bool allocationFailed = false;
    ShmBuffer* buffer = TakeBuffer(layout.placement.pixels.Extent(), allocationFailed);
    if (!buffer) {
      if (!allocationFailed) return true;  // every buffer is held: left out
      Hide();
      return false;
    }
    const Rect damage = shown_ ? missed_ : layout.placement.pixels;
    missed_ = {};
    Commit(canvas, layout, *buffer, damage);
    return true;
  }

  Rect ShownPixels() const override {
    std::lock_guard lock(mutex_);
    return surface_ && shown_ ? placed_.placement.pixels : Rect{};
  }

 private:
  // How the canvas maps onto the subsurface at the window's current scale.
  struct Layout {
    SubsurfacePlacement placement;
    bool viewport = false;  // else `bufferScale`
    int bufferScale = 1;
    bool operator==(const Layout&) const = default;
  };

  Layout LayOut(const BoxCanvas& canvas) const {
    Layout layout;
    if (viewport_ && !IsWhole(scale_)) {
      layout.viewport = true;
      // Qt's buffer holds the client area from its margins times the scale,
      // each rounded as Qt rounds.
      const Point origin{QtScaled(clientOrigin_.x, scale_) + boxOrigin_.x,
                         QtScaled(clientOrigin_.y, scale_) + boxOrigin_.y};
      layout.placement = PlaceViewportSubsurface(origin, canvas.Area(), scale_);
    } else {
      if (compositorVersion_ >= kBufferScaleVersion)
        layout.bufferScale = std::max(1, static_cast<int>(std::lround(scale_)));
      const Point origin{clientOrigin_.x * layout.bufferScale + boxOrigin_.x,
                         clientOrigin_.y * layout.bufferScale + boxOrigin_.y};
      layout.placement = PlaceSubsurface(origin, canvas.Area(), layout.bufferScale);
    }
    return layout;
  }

  // The subsurface's place, scale and opaque region for `layout`.
  void Place(const Layout& layout) {
    const Rect& units = layout.placement.units;
    wl_subsurface_set_position(subsurface_, units.left, units.top);
    if (compositorVersion_ >= kBufferScaleVersion)
      wl_surface_set_buffer_scale(surface_, layout.viewport ? 1 : layout.bufferScale);
    if (viewport_) {
      if (layout.viewport)
        wp_viewport_set_destination(viewport_, units.Width(), units.Height());
      else
        wp_viewport_set_destination(viewport_, -1, -1);
    }
    wl_region* opaque = wl_compositor_create_region(globals_.compositor);
    wl_region_add(opaque, 0, 0, units.Width(), units.Height());
    wl_surface_set_opaque_region(surface_, opaque);
    wl_region_destroy(opaque);
    placed_ = layout;
  }

  // The canvas into `buffer`, then attached, `changed` (box pixels) marked
  // as damaged, committed with a frame callback, and flushed.
  void Commit(const BoxCanvas& canvas, const Layout& layout, ShmBuffer& buffer,
              const Rect& changed) {
    const SubsurfacePlacement& placement = layout.placement;
    CopyPixels(canvas, placement.pixels, buffer);
    wl_surface_attach(surface_, buffer.buffer, 0, 0);
    if (compositorVersion_ >= kDamageBufferVersion) {
      const Rect pixels = DamagedBufferPixels(placement, changed);
      if (!pixels.IsEmpty())
        wl_surface_damage_buffer(surface_, pixels.left, pixels.top, pixels.Width(),
                                 pixels.Height());
    } else {
      const Rect units = layout.viewport ? Rect::At({}, placement.units.Extent())
                                         : DamagedUnits(placement, changed, layout.bufferScale);
      if (!units.IsEmpty())
        wl_surface_damage(surface_, units.left, units.top, units.Width(), units.Height());
    }
    if (frame_) wl_callback_destroy(frame_);
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &kFrameListener, this);
    wl_surface_commit(surface_);
    buffer.busy = true;
    shown_ = true;
    wl_display_flush(display_);
  }

  static void OnFrameDone(void* data, wl_callback* callback, std::uint32_t /*time*/) {
    auto& self = *static_cast<QtSubsurface*>(data);
    if (self.frame_ == callback) self.frame_ = nullptr;
    wl_callback_destroy(callback);
  }
  static constexpr wl_callback_listener kFrameListener = {OnFrameDone};

  // With the mutex held: a buffer of `size` that the compositor does not hold,
  // one released or a new one; null when every one is held or
  // (`allocationFailed`) a new one could not be made. Never waits.
  ShmBuffer* TakeBuffer(Size size, bool& allocationFailed) {
    // Buffers of another size go once the compositor has released them: one
    // that it still holds may still be on the screen (a synchronised
    // subsurface shows its old buffer until the window commits), and
    // destroying it would take that content away.
    std::erase_if(buffers_, [size](const auto& b) { return !b->busy && !(b->size == size); });
    std::size_t same = 0;
    for (const auto& b : buffers_) {
      if (!(b->size == size)) continue;
      if (!b->busy) return b.get();
      ++same;
    }
    if (same >= kMaxBuffers) return nullptr;
    std::unique_ptr<ShmBuffer> buffer = AllocateBuffer(globals_.shm, size);
    if (!buffer) {
      allocationFailed = true;
      return nullptr;
    }
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
  }

  // With the mutex held: whether TakeBuffer(size) would find one at once.
  bool HasBufferFor(Size size) const {
    std::size_t same = 0;
    for (const auto& b : buffers_) {
      if (!(b->size == size)) continue;
      if (!b->busy) return true;
      ++same;
    }
    return same < kMaxBuffers;
  }

  // With the mutex held: handles what has been read for this surface's queue
  // (buffer releases, frame callbacks), and frees the buffers of another size
  // than the subsurface's that the compositor has released. Never reads nor
  // waits. False when the connection broke.
  bool DispatchPending() {
    if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return false;
    const Size size = placed_.placement.pixels.Extent();
    std::erase_if(buffers_, [size](const auto& b) { return !b->busy && !(b->size == size); });
    return true;
  }

  // Without the mutex (the event-loop thread's paints go on meanwhile): reads
  // what the compositor has sent, waiting up to `timeoutMs` for it or for the
  // wake-up, then handles this queue's events. Other threads reading the same
  // connection (Qt's) take their own events. False when the connection broke.
  bool ReadEvents(int timeoutMs) {
    while (wl_display_prepare_read_queue(display_, queue_) != 0) {
      std::lock_guard lock(mutex_);
      if (!DispatchPending()) return false;
    }
    wl_display_flush(display_);
    pollfd ready[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {wake_, POLLIN, 0}};
    if (poll(ready, 2, timeoutMs) > 0 && (ready[0].revents & POLLIN)) {
      if (wl_display_read_events(display_) < 0) return false;
    } else {
      wl_display_cancel_read(display_);
    }
    std::lock_guard lock(mutex_);
    return DispatchPending();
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

  // With the mutex held: nothing on the subsurface; what the window drew
  // beneath shows.
  void Hide() {
    if (!shown_) return;
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
    wl_display_flush(display_);
    shown_ = false;
  }

  void ClearLocked() {
    if (frame_) wl_callback_destroy(frame_);
    if (viewport_) wp_viewport_destroy(viewport_);
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (surface_) wl_surface_destroy(surface_);
    frame_ = nullptr;
    viewport_ = nullptr;
    subsurface_ = nullptr;
    surface_ = nullptr;
    parent_ = nullptr;
    buffers_.clear();
    missed_ = {};
    wl_display_flush(display_);
  }

  wl_display* const display_;
  wl_event_queue* const queue_;
  const int wake_;  // an eventfd that cuts AwaitFrame's wait short
  wl_registry* registry_ = nullptr;
  Globals globals_;
  std::uint32_t compositorVersion_ = 1;

  // Everything below, and the events of the queue, under the mutex.
  mutable std::mutex mutex_;
  wl_surface* surface_ = nullptr;
  wl_surface* parent_ = nullptr;  // Qt's, that the subsurface hangs on
  wl_subsurface* subsurface_ = nullptr;
  wp_viewport* viewport_ = nullptr;
  wl_callback* frame_ = nullptr;  // the last commit's, until the compositor showed it
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
  bool synced_ = false;

  double scale_ = 1;
  Point clientOrigin_;
  Point boxOrigin_;
  Layout placed_;
  bool shown_ = false;
  Rect missed_;  // changed since the last commit
};

}  // namespace

std::unique_ptr<WaylandSurface> WaylandSurface::Connect() {
  if (!OnWayland()) return nullptr;
  wl_display* display = QtWaylandDisplay();
  if (!display) return nullptr;
  auto surface = std::make_unique<QtSubsurface>(display);
  if (!surface->BindGlobals()) return nullptr;
  return surface;
}

std::vector<QMetaObject::Connection> WaylandSurface::WatchSurface(QWindow* window, QObject* context,
                                                                  std::function<void()> created,
                                                                  std::function<void()> destroyed) {
  return ConnectSurfaceSignals(window, context, std::move(created), std::move(destroyed));
}
