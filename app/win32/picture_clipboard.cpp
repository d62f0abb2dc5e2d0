#include "app/win32/picture_clipboard.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/win32/wide_text.h"
#include "picture/png_encoder.h"

namespace {

// How often, and how long apart, opening a clipboard that another program
// holds is tried: at most a fifth of a second in all.
constexpr int kOpenAttempts = 10;
constexpr DWORD kOpenPauseMs = 20;

// A block of global memory for SetClipboardData, freed unless handed over.
class GlobalBlock {
 public:
  explicit GlobalBlock(std::size_t size) : memory_(GlobalAlloc(GMEM_MOVEABLE, size)) {}
  ~GlobalBlock() {
    if (memory_) GlobalFree(memory_);
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;

  // Copies `size` bytes in; false when the block could not be had.
  bool Fill(const void* data, std::size_t size) {
    if (!memory_) return false;
    void* at = GlobalLock(memory_);
    if (!at) return false;
    std::memcpy(at, data, size);
    GlobalUnlock(memory_);
    return true;
  }
  // Gives the block to the clipboard, which owns it from then on.
  bool HandOver(UINT format) {
    if (!memory_ || !SetClipboardData(format, memory_)) return false;
    memory_ = nullptr;
    return true;
  }

 private:
  HGLOBAL memory_;
};

template <typename Header>
void PutHeader(std::vector<unsigned char>& out, const Header& header) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&header);
  out.insert(out.begin(), bytes, bytes + sizeof header);
}

// BITMAPV5HEADER and 32-bit straight BGRA rows, bottom-up.
std::vector<unsigned char> DibV5(const ImageView& frame) {
  const int width = frame.Width();
  const int height = frame.Height();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(
        pixels.data() + rowBytes * static_cast<std::size_t>(height - 1 - y));
    const std::uint32_t* row = frame.Row(y);
    for (int x = 0; x < width; ++x) out[x] = StraightPixel(row[x]);
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = height;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5SizeImage = static_cast<DWORD>(pixels.size());
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  // LCS_sRGB, which mingw-w64 spells as a multi-character constant.
  header.bV5CSType = 0x73524742;
  header.bV5Intent = LCS_GM_IMAGES;
  PutHeader(pixels, header);
  return pixels;
}

// BITMAPINFOHEADER and 24-bit rows (each padded to 4 bytes), bottom-up, the
// frame over white.
std::vector<unsigned char> Dib24(const ImageView& frame) {
  const int width = frame.Width();
  const int height = frame.Height();
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    unsigned char* out = pixels.data() + rowBytes * static_cast<std::size_t>(height - 1 - y);
    const std::uint32_t* row = frame.Row(y);
    for (int x = 0; x < width; ++x) {
      // Premultiplied over white: c + (255 - alpha).
      const std::uint32_t pixel = row[x];
      const unsigned white = 255 - (pixel >> 24);
      *out++ = static_cast<unsigned char>((pixel & 0xFF) + white);
      *out++ = static_cast<unsigned char>(((pixel >> 8) & 0xFF) + white);
      *out++ = static_cast<unsigned char>(((pixel >> 16) & 0xFF) + white);
    }
  }
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(pixels.size());
  PutHeader(pixels, header);
  return pixels;
}

ClipboardResult Failed(DWORD error) { return ClipboardResult{false, SystemMessage(error)}; }

}  // namespace

ClipboardResult PutFrameOnClipboard(HWND owner, const ImageView& frame) {
  if (frame.IsNull()) return Failed(ERROR_INVALID_DATA);
  // Every form is made before the clipboard is opened, so that it is held
  // open for as short a time as can be.
  const std::vector<unsigned char> v5 = DibV5(frame);
  const std::vector<unsigned char> dib = Dib24(frame);
  const std::vector<unsigned char> png = EncodePng(frame);
  const UINT pngFormat = RegisterClipboardFormatW(kPngClipboardFormat);
  GlobalBlock v5Block(v5.size()), dibBlock(dib.size()), pngBlock(png.size());
  if (png.empty() || !pngFormat || !v5Block.Fill(v5.data(), v5.size()) ||
      !dibBlock.Fill(dib.data(), dib.size()) || !pngBlock.Fill(png.data(), png.size())) {
    return Failed(ERROR_NOT_ENOUGH_MEMORY);
  }

  bool open = false;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < kOpenAttempts && !open; ++attempt) {
    if (attempt > 0) Sleep(kOpenPauseMs);
    open = OpenClipboard(owner) != FALSE;
    if (!open) error = GetLastError();
  }
  if (!open) return Failed(error != ERROR_SUCCESS ? error : ERROR_ACCESS_DENIED);

  bool ok = EmptyClipboard() != FALSE;
  // The richest form first: readers take the first one they know.
  ok = ok && v5Block.HandOver(CF_DIBV5);
  ok = ok && pngBlock.HandOver(pngFormat);
  ok = ok && dibBlock.HandOver(CF_DIB);
  if (!ok) error = GetLastError();
  CloseClipboard();
  if (!ok) return Failed(error != ERROR_SUCCESS ? error : ERROR_ACCESS_DENIED);
  return ClipboardResult{true, {}};
}
