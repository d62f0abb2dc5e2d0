// The picture box's context menu on Windows, driven through the real window:
// where it opens (a right-click on the box; the Menu key and Shift+F10 on the
// button, not on the edit box) and its items' texts and states; copy, read
// back through the clipboard API in all three forms and compared pixel for
// pixel; a clipboard that another thread holds (a message, no hang); saving
// the received bytes unchanged, through the save dialog too, and a save that
// cannot be done (a message naming the file, no file and no temporary left);
// Ctrl+S with and without a picture; an animation playing on while the dialog
// is open; the dialog opened in the event pass of a download, which goes on
// once the dialog is closed; the window closed while the dialog is open.
#include "app/core/picture_menu.h"

#include <png.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/event_pass.h"
#include "app/win32/message_loop.h"
#include "app/win32/picture_actions.h"
#include "app/win32/picture_clipboard.h"
#include "common/win32/wide_text.h"
#include "loopback_server.h"
#include "picture/premultiplied_pixel.h"
#include "tests/picture/picture_test_support.h"
#include "win32_test_support.h"

namespace fs = std::filesystem;

namespace {

using win32test::AsBytes;
using win32test::PressKey;
using win32test::WindowTest;

// Watches, from a thread timer that also runs inside the modal loops of
// menus, dialogs and message boxes, for a visible window of class
// `className` of this thread, and hands each new one to `act` once.
class WhenShown {
 public:
  WhenShown(const wchar_t* className, std::function<void(HWND)> act)
      : className_(className), act_(std::move(act)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, &Tick);
  }
  ~WhenShown() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  WhenShown(const WhenShown&) = delete;
  WhenShown& operator=(const WhenShown&) = delete;
  int Count() const { return static_cast<int>(seen_.size()); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    WhenShown* self = current_;
    if (!self || self->busy_) return;
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
          auto* self = reinterpret_cast<WhenShown*>(data);
          wchar_t name[64] = {};
          GetClassNameW(window, name, 64);
          if (self->className_ != name || !IsWindowVisible(window) || self->seen_.count(window)) {
            return TRUE;
          }
          self->found_ = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(self));
    found = std::exchange(self->found_, nullptr);
    if (!found) return;
    self->seen_.insert(found);
    self->busy_ = true;
    self->act_(found);
    self->busy_ = false;
  }

  static inline WhenShown* current_ = nullptr;
  std::wstring className_;
  std::function<void(HWND)> act_;
  UINT_PTR timer_;
  std::set<HWND> seen_;
  HWND found_ = nullptr;
  bool busy_ = false;
};

constexpr wchar_t kMenuClass[] = L"#32768";
constexpr wchar_t kDialogClass[] = L"#32770";

struct MenuItem {
  std::wstring text;
  bool grayed;
  bool operator==(const MenuItem&) const = default;
};

std::vector<MenuItem> ItemsOf(HWND popup) {
  std::vector<MenuItem> items;
  auto* menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    items.push_back({text, (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) &
                            (MF_GRAYED | MF_DISABLED)) != 0});
  }
  return items;
}

std::vector<MenuItem> OurItems(bool enabled) {
  return {{WideFromUtf8(kCopyPictureItem), !enabled}, {WideFromUtf8(kSavePictureItem), !enabled}};
}

// The texts of a message box: its caption, then each child's.
std::wstring TextsOf(HWND box) {
  std::wstring texts;
  auto add = [&texts](HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    texts += std::wstring(L"[") + text + L"]";
  };
  add(box);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    add(child);
  }
  return texts;
}

// Every message box that shows meanwhile: its texts, and OK pressed.
class MessageBoxes {
 public:
  MessageBoxes()
      : watch_(kDialogClass, [this](HWND box) {
          texts_.push_back(TextsOf(box));
          PostMessageW(box, WM_COMMAND, IDOK, 0);
        }) {}
  const std::vector<std::wstring>& Texts() const { return texts_; }

 private:
  std::vector<std::wstring> texts_;
  WhenShown watch_;
};

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::set<std::wstring> Entries(const fs::path& folder) {
  std::set<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().native());
  }
  return names;
}

// A fresh folder of the test's own under the system's temporary folder.
class Scratch {
 public:
  explicit Scratch(const char* name)
      : path_(fs::temp_directory_path() /
              ("show-viewer-" + std::to_string(GetCurrentProcessId()) + "-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The clipboard's content in `format`; empty when it has none.
std::string ClipboardBytes(UINT format) {
  std::string bytes;
  if (!OpenClipboard(nullptr)) return bytes;
  if (HANDLE data = GetClipboardData(format)) {
    if (const void* at = GlobalLock(data)) {
      bytes.assign(static_cast<const char*>(at), GlobalSize(data));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return bytes;
}

// The pixels of a bitmap from the clipboard (a header, then the rows) as
// premultiplied 0xAARRGGBB, top row first; `alpha` false: opaque, 24 bits.
std::vector<std::uint32_t> DibPixels(const std::string& dib, int& width, int& height, bool alpha) {
  std::vector<std::uint32_t> pixels;
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return pixels;
  BITMAPINFOHEADER header;
  std::memcpy(&header, dib.data(), sizeof header);
  width = header.biWidth;
  height = header.biHeight;  // bottom-up when positive
  const int bits = alpha ? 32 : 24;
  if (header.biBitCount != bits || width <= 0 || height <= 0) return pixels;
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits / 8 + 3) & ~std::size_t{3};
  if (dib.size() < header.biSize + rowBytes * height) return pixels;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(dib.data()) + header.biSize +
                      rowBytes * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row + static_cast<std::size_t>(x) * bits / 8;
      pixels.push_back(alpha ? PremultipliedPixel(static_cast<unsigned>(p[3]), p[2], p[1], p[0])
                             : OpaquePixel(p[2], p[1], p[0]));
    }
  }
  return pixels;
}

// A PNG file's pixels, premultiplied, as libpng reads them.
std::vector<std::uint32_t> PngPixels(const std::string& png, int& width, int& height) {
  std::vector<std::uint32_t> pixels;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return pixels;
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> straight(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, straight.data(), 0, nullptr)) return pixels;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  for (std::uint32_t pixel : straight) pixels.push_back(PremultipliedPixel(pixel));
  return pixels;
}

// The frame's pixels; `overWhite`: opaque, over white.
std::vector<std::uint32_t> FramePixels(const Image& frame, bool overWhite = false) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      const std::uint32_t p = frame.Row(y)[x];
      if (!overWhite) {
        pixels.push_back(p);
        continue;
      }
      const unsigned white = 255 - (p >> 24);
      pixels.push_back(
          OpaquePixel(PixelRed(p) + white, PixelGreen(p) + white, PixelBlue(p) + white));
    }
  }
  return pixels;
}

class PictureMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    Open();
    EnsureNothingOnClipboard();
  }
  PictureBox& box() { return window->pictureBox(); }
  void Show(const std::string& bytes, const char* account = "10006") {
    box().SetPicture(AsBytes(bytes), Text(account));
    UpdateWindow(box().window());
  }
  static void EnsureNothingOnClipboard() {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  // Opens the menu as `open` does, and returns its items; `pick` > 0 picks
  // that item by its access key, otherwise the menu is dismissed.
  std::vector<MenuItem> MenuFrom(const std::function<void()>& open, wchar_t pick = 0) {
    std::vector<MenuItem> items;
    WhenShown watch(kMenuClass, [&](HWND popup) {
      items = ItemsOf(popup);
      if (pick) {
        PostMessageW(popup, WM_CHAR, pick, 0);
      } else {
        EndMenu();
      }
    });
    open();
    win32test::PumpUntil([&] { return watch.Count() > 0; }, std::chrono::seconds(5));
    win32test::PumpUntil(
        [] {
          return FindWindowW(kMenuClass, nullptr) == nullptr ||
                 !IsWindowVisible(FindWindowW(kMenuClass, nullptr));
        },
        std::chrono::seconds(5));
    return items;
  }
  void RightClickTheBox() {
    const LPARAM at = MAKELPARAM(10, 10);
    PostMessageW(box().window(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageW(box().window(), WM_RBUTTONUP, 0, at);
    PassPendingMessages();
  }
};

TEST_F(PictureMenuTest,
       TheMenuOpensOnTheBoxAndOnTheButtonsMenuKeysWithItsItemsEnabledByThePicture) {
  EXPECT_EQ(MenuFrom([&] { RightClickTheBox(); }), OurItems(false)) << "no picture yet";
  Show(win32test::SampleBytes("10002"));
  EXPECT_EQ(MenuFrom([&] { RightClickTheBox(); }), OurItems(true));
  SetFocus(window->showButton());
  EXPECT_EQ(MenuFrom([] { PressKey(VK_APPS); }), OurItems(true));
  EXPECT_EQ(MenuFrom([] { PressKey(VK_F10, win32test::kShift); }), OurItems(true));
  EXPECT_EQ(GetFocus(), window->showButton());
  // On the edit box the key is the edit box's: the picture's menu does not
  // open (the edit box's own does where the system makes one of the key;
  // Wine 8 makes none of a posted one).
  SetFocus(window->accountEdit());
  const std::vector<MenuItem> editMenu = MenuFrom([] { PressKey(VK_APPS); });
  EXPECT_NE(editMenu, OurItems(true));
  EXPECT_TRUE(window->WindowAlive());
}

TEST_F(PictureMenuTest, CopyPutsTheFrameOnTheClipboardInThreeFormsPixelForPixel) {
  const char* accounts[] = {"10003", "10002", "10006"};  // alpha, opaque, transparent colour
  for (const char* account : accounts) {
    SCOPED_TRACE(account);
    const std::string bytes = win32test::SampleBytes(account);
    const Image frame = win32test::FirstFrame(bytes);
    ASSERT_FALSE(frame.IsNull());
    box().SetPicture(AsBytes(bytes), Text(account));  // not painted: the first frame stays
    EnsureNothingOnClipboard();
    // Through the menu, by the item's access key.
    MenuFrom([&] { RightClickTheBox(); }, L'c');
    int width = 0, height = 0;
    EXPECT_EQ(DibPixels(ClipboardBytes(CF_DIBV5), width, height, true), FramePixels(frame));
    EXPECT_EQ(width, frame.Width());
    EXPECT_EQ(height, frame.Height());
    EXPECT_EQ(DibPixels(ClipboardBytes(CF_DIB), width, height, false), FramePixels(frame, true));
    const UINT png = RegisterClipboardFormatW(kPngClipboardFormat);
    EXPECT_EQ(PngPixels(ClipboardBytes(png), width, height), FramePixels(frame));
    EXPECT_EQ(width, frame.Width());
  }
}

TEST_F(PictureMenuTest, AClipboardThatAnotherThreadHoldsGivesAMessageAndNoHang) {
  Show(win32test::SampleBytes("10002"));
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false, release = false;
  std::thread holder([&] {
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    const bool open = OpenClipboard(owner) != FALSE;
    {
      std::lock_guard lock(mutex);
      held = true;
    }
    changed.notify_all();
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return release; });
    if (open) CloseClipboard();
    DestroyWindow(owner);
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return held; });
  }
  MessageBoxes boxes;
  window->CopyPicture();  // returns: the message box was shown and dismissed
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  holder.join();
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find(WideFromUtf8(kCopyPictureTitle)), std::wstring::npos);
  EXPECT_EQ(ClipboardBytes(CF_DIBV5), "");
}

TEST_F(PictureMenuTest, SaveWritesTheReceivedBytesUnchanged) {
  Scratch folder("save");
  for (const char* account : {"10006", "10001", "10008"}) {
    const std::string bytes = win32test::SampleBytes(account);
    Show(bytes, account);
    const fs::path target = folder.path() / (std::string(account) + ".picture");
    MessageBoxes boxes;
    EXPECT_TRUE(window->SavePictureTo(target));
    EXPECT_EQ(ReadWholeFile(target), bytes) << account;
    EXPECT_TRUE(boxes.Texts().empty());
  }
  // Again over an existing file.
  Show(win32test::SampleBytes("10002"), "10002");
  EXPECT_TRUE(window->SavePictureTo(folder.path() / "10006.picture"));
  EXPECT_EQ(ReadWholeFile(folder.path() / "10006.picture"), win32test::SampleBytes("10002"));
  EXPECT_EQ(Entries(folder.path()),
            (std::set<std::wstring>{L"10006.picture", L"10001.picture", L"10008.picture"}));
}

TEST_F(PictureMenuTest, ASaveThatFailsShowsTheFileAndTheReasonAndLeavesNothing) {
  Scratch folder("refused");
  fs::create_directory(folder.path() / L"a folder");
  Show(win32test::SampleBytes("10002"));
  const fs::path targets[] = {folder.path() / L"gone" / L"10002.bmp", folder.path() / L"a folder"};
  for (const fs::path& target : targets) {
    SCOPED_TRACE(target.string());
    MessageBoxes boxes;
    EXPECT_FALSE(window->SavePictureTo(target));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(target.native()), std::wstring::npos) << "names the file";
    EXPECT_NE(boxes.Texts()[0].find(WideFromUtf8(kSavePictureTitle)), std::wstring::npos);
    EXPECT_EQ(Entries(folder.path()), (std::set<std::wstring>{L"a folder"}));
    EXPECT_TRUE(fs::is_empty(folder.path() / L"a folder"));
  }
}

// The file-name field of an open save dialog: the edit box that holds
// `name`.
HWND FieldHolding(HWND dialog, const std::wstring& name) {
  struct Search {
    std::wstring name;
    HWND found = nullptr;
  } search{name};
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM data) {
        auto* search = reinterpret_cast<Search*>(data);
        wchar_t text[512] = {};
        wchar_t type[32] = {};
        GetClassNameW(child, type, 32);
        GetWindowTextW(child, text, 512);
        if (_wcsicmp(type, L"Edit") == 0 && search->name == text) {
          search->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST_F(PictureMenuTest, TheSaveDialogSuggestsTheAccountWithTheFormatsExtensionAndSaves) {
  Scratch folder("dialog");
  const std::string gif = win32test::SampleBytes("10006");
  Show(gif, "10006");
  for (SaveDialogKind kind : {SaveDialogKind::kItemDialog, SaveDialogKind::kClassic}) {
    const fs::path target =
        folder.path() / (kind == SaveDialogKind::kClassic ? L"classic.gif" : L"item.gif");
    bool suggested = false;
    WhenShown watch(kDialogClass, [&](HWND dialog) {
      HWND field = FieldHolding(dialog, L"10006.gif");
      suggested = field != nullptr;
      if (field) SetWindowTextW(field, target.c_str());
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    window->SavePictureAs(kind);
    EXPECT_TRUE(suggested) << static_cast<int>(kind);
    EXPECT_EQ(ReadWholeFile(target), gif) << static_cast<int>(kind);
  }
}

TEST_F(PictureMenuTest, CtrlSOpensTheDialogOnlyWithAPicture) {
  int dialogs = 0;
  WhenShown watch(kDialogClass, [&](HWND dialog) {
    ++dialogs;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  for (HWND focus : {window->accountEdit(), window->showButton()}) {
    SetFocus(focus);
    PressKey('S', win32test::kControl);
  }
  EXPECT_EQ(dialogs, 0);
  wchar_t text[16] = {};
  GetWindowTextW(window->accountEdit(), text, 16);
  EXPECT_STREQ(text, L"") << "no character reaches the edit box";
  Show(win32test::SampleBytes("10002"), "10002");
  for (HWND focus : {window->accountEdit(), window->showButton()}) {
    SetFocus(focus);
    PressKey('S', win32test::kControl);
  }
  EXPECT_EQ(dialogs, 2);
  EXPECT_TRUE(window->WindowAlive());
}

TEST_F(PictureMenuTest, TheAnimationPlaysOnWhileTheSaveDialogIsOpen) {
  Show(win32test::RedGreenGif(), "10006");
  ASSERT_TRUE(box().IsAnimating());
  int changes = 0;
  WhenShown watch(kDialogClass, [&](HWND dialog) {
    // Inside the dialog's own loop; this thread handles nothing meanwhile.
    for (std::uint32_t colour : {0x00FF00u, 0xFF0000u, 0x00FF00u}) {
      changes += win32test::ShowsWithoutMessages(box().window(), colour) ? 1 : 0;
    }
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  window->SavePictureAs();
  EXPECT_EQ(watch.Count(), 1);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(box().IsAnimating());
}

TEST_F(PictureMenuTest, TheDialogOpenedDuringADownloadSavesWhatShowedThenTheDownloadGoesOn) {
  using namespace std::chrono_literals;
  const std::string bitmap = win32test::SampleBytes("10002");
  const std::string answer = test_support::HttpResponse(200, bitmap);
  const std::size_t cut = answer.find("\r\n\r\n") + 4 + 100;
  const test_support::Script slow = {
      test_support::ReadRequest(), test_support::Send(answer.substr(0, cut)),
      test_support::Pause(1s), test_support::Send(answer.substr(cut), 4096, 20ms),
      test_support::Close()};
  test_support::LoopbackServer server({slow});
  TearDown();
  Open(Text(server.HostPort()));
  const std::string gif = win32test::RedGreenGif();
  Show(gif, "10006");
  ASSERT_TRUE(box().IsAnimating());
  Scratch folder("during");
  const fs::path target = folder.path() / L"during.gif";

  bool opened = false;
  int changes = 0;
  WhenShown watch(kDialogClass, [&](HWND dialog) {
    for (std::uint32_t colour : {0x00FF00u, 0xFF0000u}) {
      changes += win32test::ShowsWithoutMessages(box().window(), colour) ? 1 : 0;
    }
    if (HWND field = FieldHolding(dialog, L"10006.gif")) SetWindowTextW(field, target.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  win32test::Ticker ticker([&] {
    if (!opened && server.StepsDone(0) >= 2) {
      opened = true;  // in an event pass of the download: what Ctrl+S sends
      SendMessageW(window->window(), WM_COMMAND, MAKEWPARAM(kSavePictureCommand, 1), 0);
    }
  });
  SetWindowTextW(window->accountEdit(), L"10002");
  Press();
  EXPECT_TRUE(opened);
  EXPECT_EQ(changes, 2) << "the animation played on while the dialog was open";
  EXPECT_EQ(ReadWholeFile(target), gif) << "what showed when the dialog opened";
  EXPECT_EQ(window->LookupsFinished(), 1);
  EXPECT_EQ(box().Facts().format, PictureFormat::Bmp) << "the download went on to its end";
}

TEST_F(PictureMenuTest, ClosingTheWindowWhileTheDialogIsOpenTakesItAlongAndWritesNothing) {
  Scratch folder("closed");
  Show(win32test::SampleBytes("10002"), "10002");
  const fs::path target = folder.path() / L"closed.bmp";
  HWND main = window->window();
  WhenShown watch(kDialogClass, [&](HWND dialog) {
    if (HWND field = FieldHolding(dialog, L"10002.bmp")) SetWindowTextW(field, target.c_str());
    SendMessageW(main, WM_CLOSE, 0, 0);
  });
  window->SavePictureAs();
  EXPECT_EQ(watch.Count(), 1);
  EXPECT_FALSE(window->WindowAlive());
  EXPECT_TRUE(Entries(folder.path()).empty());
  EXPECT_EQ(win32test::RunMessageLoopAtMost(std::chrono::seconds(10)), 0);
}

}  // namespace
