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

  // Has `write` fill the block in place, through its first byte; false when
  // the block could not be had.
  template <typename Write>
  bool Fill(Write&& write) {
    if (!memory_) return false;
    void* at = GlobalLock(memory_);
    if (!at) return false;
    write(static_cast<unsigned char*>(at));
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

// Each form is written straight into its clipboard block: its header, then
// its rows, bottom-up.

std::size_t DibV5RowBytes(const ImageView& frame) {
  return static_cast<std::size_t>(frame.Width()) * 4;
}
std::size_t DibV5Size(const ImageView& frame) {
  return sizeof(BITMAPV5HEADER) + DibV5RowBytes(frame) * static_cast<std::size_t>(frame.Height());
}

// BITMAPV5HEADER and 32-bit straight BGRA rows.
void WriteDibV5(const ImageView& frame, unsigned char* out) {
  const int width = frame.Width();
  const int height = frame.Height();
  const std::size_t rowBytes = DibV5RowBytes(frame);
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = height;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5SizeImage = static_cast<DWORD>(rowBytes * static_cast<std::size_t>(height));
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  // LCS_sRGB, which mingw-w64 spells as a multi-character constant.
  header.bV5CSType = 0x73524742;
  header.bV5Intent = LCS_GM_IMAGES;
  std::memcpy(out, &header, sizeof header);
  unsigned char* const pixels = out + sizeof header;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pixels + rowBytes * static_cast<std::size_t>(height - 1 - y);
    const std::uint32_t* from = frame.Row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = StraightPixel(from[x]);
      std::memcpy(row + std::size_t(x) * 4, &pixel, 4);
    }
  }
}

std::size_t Dib24RowBytes(const ImageView& frame) {
  return (static_cast<std::size_t>(frame.Width()) * 3 + 3) & ~std::size_t{3};
}
std::size_t Dib24Size(const ImageView& frame) {
  return sizeof(BITMAPINFOHEADER) + Dib24RowBytes(frame) * static_cast<std::size_t>(frame.Height());
}

// BITMAPINFOHEADER and 24-bit rows (each padded to 4 bytes), the frame over
// white.
void WriteDib24(const ImageView& frame, unsigned char* out) {
  const int width = frame.Width();
  const int height = frame.Height();
  const std::size_t rowBytes = Dib24RowBytes(frame);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::size_t>(height));
  std::memcpy(out, &header, sizeof header);
  unsigned char* const pixels = out + sizeof header;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pixels + rowBytes * static_cast<std::size_t>(height - 1 - y);
    const std::uint32_t* from = frame.Row(y);
    for (int x = 0; x < width; ++x) {
      // Premultiplied over white: c + (255 - alpha).
      const std::uint32_t pixel = from[x];
      const unsigned white = 255 - (pixel >> 24);
      *row++ = static_cast<unsigned char>((pixel & 0xFF) + white);
      *row++ = static_cast<unsigned char>(((pixel >> 8) & 0xFF) + white);
      *row++ = static_cast<unsigned char>(((pixel >> 16) & 0xFF) + white);
    }
    // The row's padding.
    std::memset(row, 0, rowBytes - static_cast<std::size_t>(width) * 3);
  }
}

ClipboardResult Failed(DWORD error) { return ClipboardResult{false, SystemMessage(error)}; }

}  // namespace

ClipboardResult PutFrameOnClipboard(HWND owner, const ImageView& frame) {
  if (frame.IsNull()) return Failed(ERROR_INVALID_DATA);
  // Every form is made before the clipboard is opened, so that it is held
  // open for as short a time as can be; the two bitmaps are written straight
  // into their blocks.
  const UINT pngFormat = RegisterClipboardFormatW(kPngClipboardFormat);
  GlobalBlock v5Block(DibV5Size(frame)), dibBlock(Dib24Size(frame));
  if (!pngFormat || !v5Block.Fill([&](unsigned char* out) { WriteDibV5(frame, out); }) ||
      !dibBlock.Fill([&](unsigned char* out) { WriteDib24(frame, out); })) {
    return Failed(ERROR_NOT_ENOUGH_MEMORY);
  }
  const std::vector<unsigned char> png = EncodePng(frame);
  GlobalBlock pngBlock(png.size());
  if (png.empty() ||
      !pngBlock.Fill([&](unsigned char* out) { std::memcpy(out, png.data(), png.size()); })) {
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
