/*
 * Implements the window-test helpers: sample GIFs and their first frame, bounded runs of the
 * program's message loop, a timer-driven Ticker, posted keyboard input, screen read-back through a
 * 32-bit DIB, and per-test MainWindow setup and teardown. RunMessageLoopAtMost and Ticker both use
 * thread timers, which fire only while this thread dispatches messages. Ticker keeps its callback
 * in one file-level pointer, so one Ticker lives at a time. Open comes before Press, and TearDown
 * drains the queue before the MainWindow object is released.
 */
#include "win32_test_support.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "app/win32/event_pass.h"
#include "app/win32/gdi_handles.h"
#include "app/win32/message_loop.h"
#include "picture/picture.h"
#include "picture/pixel.h"
#include "tests/picture/picture_test_support.h"

namespace win32test {

namespace {

// Quit code that the bound timer posts; a loop that quits with this same code on its own is also
// reported as the limit reached.
constexpr int kLimitReachedCode = 0x7EADBEEF;

// Owned by the live Ticker; TickerProc reads it here because the timer callback gets no user data.
std::function<void()>* tickerTick = nullptr;  // the running Ticker's, one at a time

void CALLBACK TickerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (tickerTick) (*tickerTick)();
}

// Repeat count 1 in bits 0 to 15 and the scan code from bit 16; a release also sets bits 30 and
// 31, so up gives 1 | scan << 16 | 0xC0000000.
LPARAM KeyLParam(UINT key, bool up) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  LPARAM lParam = 1 | static_cast<LPARAM>(scan) << 16;
  if (up) lParam |= LPARAM{3} << 30;  // previous state down, transition up
  return lParam;
}

}  // namespace

std::string SampleBytes(const char* account) {
  std::ifstream file(std::string(SHOW_VIEWER_SAMPLES_DIR) + "/" + account + "/10/00/00.gif",
                     std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

Image FirstFrame(const std::string& bytes) {
  auto picture = DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return picture ? picture->Frames()->Current().Copy() : Image();
}

Bytes AsBytes(const std::string& bytes) { return Bytes(bytes.data(), bytes.size()); }

int RunMessageLoopAtMost(std::chrono::milliseconds limit, bool* limitReached) {
  if (limitReached) *limitReached = false;
  // A thread timer with no window; the capture-less lambda converts to TIMERPROC and fires only
  // inside RunMessageLoop's dispatching, where its quit request ends the loop.
  const UINT_PTR bound =
      SetTimer(nullptr, 0, static_cast<UINT>(limit.count()),
               [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(kLimitReachedCode); });
  const int code = RunMessageLoop();
  // Killed before returning so that a later loop is not quit by this timer.
  KillTimer(nullptr, bound);
  if (code == kLimitReachedCode) {
    if (limitReached) *limitReached = true;
    return -1;
  }
  return code;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    // Waits at most 10 ms for any input so the loop does not spin, then dispatches what came;
    // `done` is checked first, so a condition that already holds returns at once.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PassPendingMessages();
  }
  return true;
}

Ticker::Ticker(std::function<void()> tick) {
  // The callback TickerProc will call on every tick of the timer below.
  tickerTick = new std::function<void()>(std::move(tick));
  timer_ = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &TickerProc);
}

Ticker::~Ticker() {
  KillTimer(nullptr, timer_);
  // The pointer is cleared as it is deleted, so TickerProc, which checks for null, does nothing
  // afterwards.
  delete std::exchange(tickerTick, nullptr);
}

void PressKey(UINT key, unsigned modifiers) {
  BYTE saved[256];
  GetKeyboardState(saved);
  BYTE held[256];
  std::copy(std::begin(saved), std::end(saved), held);
  // 0x80 marks a key as down; the generic and left keys are both set so either check sees the
  // modifier.
  if (modifiers & kShift) held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
  if (modifiers & kControl) held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
  SetKeyboardState(held);
  HWND target = GetFocus();
  PostMessageW(target, WM_KEYDOWN, key, KeyLParam(key, false));
  PostMessageW(target, WM_KEYUP, key, KeyLParam(key, true));
  // The saved state comes back only after this pass, so handlers that read the key state while
  // dispatching see the modifiers.
  PassPendingMessages();
  SetKeyboardState(saved);
}

void TypeText(HWND window, const std::wstring& text) {
  // An lParam of 1 is a repeat count of one.
  for (wchar_t unit : text) PostMessageW(window, WM_CHAR, unit, 1);
  PassPendingMessages();
}

DisplayScale SessionScale() {
  DWORD logPixels = 0;
  DWORD size = sizeof logPixels;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD,
                   nullptr, &logPixels, &size) != ERROR_SUCCESS) {
    return DisplayScale();
  }
  return DisplayScale::FromDpi(static_cast<int>(logPixels));
}

Shot ShootClient(HWND window) {
  Shot shot;
  RECT client{};
  // A failed or empty client rectangle gives a 0 x 0 Shot with no pixels.
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return shot;
  DibCanvas canvas(client.right, client.bottom);
  WindowDc screen(window);
  if (!canvas.ok() || !screen) return shot;
  if (!BitBlt(canvas.dc(), 0, 0, client.right, client.bottom, screen.get(), 0, 0, SRCCOPY)) {
    return shot;
  }
  // Finishes queued GDI drawing before the DIB's bits are read directly.
  GdiFlush();
  shot.width = client.right;
  shot.height = client.bottom;
  const std::size_t count = static_cast<std::size_t>(shot.width) * shot.height;
  shot.pixels.assign(canvas.bits(), canvas.bits() + count);
  // Drops the top byte, keeping 0xRRGGBB as Shot holds it.
  for (std::uint32_t& pixel : shot.pixels) pixel &= 0xFFFFFFu;
  return shot;
}

RECT VisibleClientRect(HWND window) {
  RECT visible{};
  WindowDc dc(window);
  if (dc) GetClipBox(dc.get(), &visible);
  return visible;
}

std::uint32_t FaceColour() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // COLORREF keeps red in its low byte; this reorders it into 0xRRGGBB to compare with Shot
  // pixels.
  return std::uint32_t{GetRValue(face)} << 16 | std::uint32_t{GetGValue(face)} << 8 |
         std::uint32_t{GetBValue(face)};
}

void WindowTest::Open(const Text& pictureHost) {
  window = std::make_unique<MainWindow>(pictureHost);
  ASSERT_TRUE(window->Create(GetModuleHandleW(nullptr)));
  window->Show();
  PassPendingMessages();
}

void WindowTest::TearDown() {
  // A test may have closed the window already.
  if (window && window->WindowAlive()) DestroyWindow(window->window());
  // Takes what is left, the quit request that the window's end posted included.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit request is dropped so that it does not end a later message loop.
    if (msg.message != WM_QUIT) DispatchThreadMessage(msg);
  }
  window.reset();
}

void WindowTest::Press() {
  SendMessageW(window->showButton(), BM_CLICK, 0, 0);
  PassPendingMessages();
}

std::string RedGreenGif() {
  GifRecipe recipe;
  recipe.width = recipe.height = 20;
  recipe.palette = {OpaquePixel(255, 0, 0), OpaquePixel(0, 255, 0)};
  // Index 0 is red and 1 green; each frame fills all 400 = 20 x 20 pixels with one index, and
  // delayCs 1 is one centisecond.
  for (unsigned char index : {0, 1}) {
    GifImageRecipe image;
    image.width = image.height = 20;
    image.pixels.assign(400, index);
    image.delayCs = 1;
    recipe.images.push_back(image);
  }
  const ByteVector bytes = BuildGif(recipe).bytes;
  return std::string(bytes.begin(), bytes.end());
}

bool ShowsWithoutMessages(HWND box, std::uint32_t colour) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    // Sleeps rather than dispatching, so only drawing that needs no message handling here can make
    // this true.
    if (ShootClient(box).At(0, 0) == colour) return true;
    Sleep(5);
  }
  return false;
}

}  // namespace win32test
