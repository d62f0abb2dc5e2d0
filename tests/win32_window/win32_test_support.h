// Helpers of the Windows window tests: the program's own message loop run
// with a bound, keys posted as the keyboard would deliver them, the pixels of
// a window read back from the screen, the sample pictures, and a shown
// MainWindow per test.
#ifndef SHOW_VIEWER_TESTS_WIN32_WIN32_TEST_SUPPORT_H
#define SHOW_VIEWER_TESTS_WIN32_WIN32_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/geometry.h"
#include "app/win32/main_window.h"
#include "common/text.h"
#include "picture/image.h"

namespace win32test {

// The bytes of samples/<account>/10/00/00.gif; empty when missing.
std::string SampleBytes(const char* account);
// The first frame of a picture as the picture core decodes it; a null image
// when the bytes are no picture.
Image FirstFrame(const std::string& bytes);
Bytes AsBytes(const std::string& bytes);

// Runs the program's message loop until a quit request, or else until
// `limit` has passed; returns the loop's exit code and, in `limitReached`,
// whether the limit had to end it.
int RunMessageLoopAtMost(std::chrono::milliseconds limit, bool* limitReached = nullptr);
// Dispatches messages as the program does until `done` holds; false when it
// still does not after `limit`.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

// Calls `tick` every few milliseconds from the message loop (a thread timer),
// so also inside the event passes of a download, until the object goes.
class Ticker {
 public:
  explicit Ticker(std::function<void()> tick);
  ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

 private:
  UINT_PTR timer_;
};

enum Modifier : unsigned { kNone = 0, kShift = 1, kControl = 2 };
// Posts a key press and release to the window with the focus, with the
// modifiers held, as the keyboard delivers them, and runs one event pass.
void PressKey(UINT key, unsigned modifiers = kNone);
// Posts the characters as typed (WM_CHAR, one per UTF-16 unit) to `window`
// and runs one event pass.
void TypeText(HWND window, const std::wstring& text);

// A memory device context with a 32-bit top-down DIB section selected into it.
class DibCanvas {
 public:
  DibCanvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
  }
  ~DibCanvas() {
    if (previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC dc() const { return dc_; }
  std::uint32_t* bits() const { return static_cast<std::uint32_t*>(bits_); }
  bool ok() const { return previous_ != nullptr && bits_ != nullptr; }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

// The display scale that the test's Wine session runs at: the user's
// LogPixels (HKCU\Control Panel\Desktop), which the test run sets before it
// starts the program; 96 where it is not set.
DisplayScale SessionScale();

// A window's client area as it is on the screen: 0xRRGGBB per pixel, rows
// top to bottom.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
Shot ShootClient(HWND window);
// The part of a window's client area that can show (its device context's
// clip box: what its parent and the screen leave of it).
RECT VisibleClientRect(HWND window);
// The button-face colour as 0xRRGGBB.
std::uint32_t FaceColour();

// A shown, active MainWindow; closed and its quit request taken at the end.
class WindowTest : public testing::Test {
 protected:
  // Opens the window, asking `pictureHost` for pictures (by default a port
  // on which nobody listens).
  void Open(const Text& pictureHost = Text("127.0.0.1:9"));
  void TearDown() override;
  // Clicks ShowButton (BM_CLICK) and runs the event pass in which the lookup
  // runs to its end.
  void Press();

  std::unique_ptr<MainWindow> window;
};

// Two solid frames of a 20 x 20 GIF, red then green, 10 ms each.
std::string RedGreenGif();

// Waits, without handling a single message, until the top-left pixel of
// `box` on screen is `colour`; false if it never is within the (generous)
// limit of 20 seconds.
bool ShowsWithoutMessages(HWND box, std::uint32_t colour);

}  // namespace win32test

#endif
