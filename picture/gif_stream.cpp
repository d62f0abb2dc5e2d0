#include "picture/gif_stream.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "picture/budget.h"
#include "picture/pixel.h"

namespace {

struct MemoryInput {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
};

int ReadInput(GifFileType* gif, GifByteType* buffer, int length) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  if (length <= 0 || in->pos >= in->size) return 0;
  const std::size_t n = std::min<std::size_t>(std::size_t(length), in->size - in->pos);
  std::memcpy(buffer, in->data + in->pos, n);
  in->pos += n;
  return int(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

GifHandle Open(MemoryInput* in) {
  int error = 0;
  return GifHandle(DGifOpen(in, ReadInput, &error));
}

// After DGifGetImageDesc the last byte read is the LZW minimum code size. GIF
// colour indices have at most 8 bits; larger code sizes are corrupt data.
bool CodeSizeValid(const MemoryInput& in) {
  return in.pos > 0 && in.data[in.pos - 1] <= 8;
}

bool ImageValid(const GifImageDesc& d) {
  return d.Left >= 0 && d.Top >= 0 && WithinPixelBudget(d.Width, d.Height, kMaxGifPixels);
}

// Reads the pixel rows of the image whose descriptor was just read.
bool ReadRows(GifFileType* gif, const GifRowSink* sink) {
  const GifImageDesc& d = gif->Image;
  std::vector<GifPixelType> line(std::size_t(d.Width));
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  const int passes = d.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = d.Interlace ? kStart[pass] : 0;
    const int step = d.Interlace ? kStep[pass] : 1;
    for (int y = start; y < d.Height; y += step) {
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
      if (sink) (*sink)(y, line.data());
    }
  }
  return true;
}

// Walks the data blocks of the image whose descriptor was just read, without
// decompressing them: all blocks must be there up to the empty one.
bool SkipRows(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
  while (block != nullptr)
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

// Walks the extensions' sub-blocks to their end; keeps a graphic control block.
bool ReadExtension(GifFileType* gif, GraphicsControlBlock* control, bool* hasControl) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 &&
      DGifExtensionToGCB(block[0], block + 1, control) == GIF_OK)
    *hasControl = true;
  while (block != nullptr)
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

// The disposal a graphic control block's disposal method stands for.
GifDisposal DisposalOf(int method) {
  switch (method) {
    case DISPOSE_BACKGROUND: return GifDisposal::Clear;
    case DISPOSE_PREVIOUS: return GifDisposal::Restore;
    default: return GifDisposal::Keep;
  }
}

}  // namespace

std::shared_ptr<const GifStream> ScanGif(const unsigned char* data, std::size_t size) {
  if (data == nullptr || size == 0) return nullptr;
  MemoryInput in{data, size, 0};
  GifHandle gif = Open(&in);
  if (!gif || !WithinPixelBudget(gif->SWidth, gif->SHeight, kMaxGifPixels)) return nullptr;

  auto stream = std::make_shared<GifStream>();
  stream->width = gif->SWidth;
  stream->height = gif->SHeight;
  GraphicsControlBlock control{};
  bool hasControl = false;
  std::int64_t checkedPixels = 0;
  std::size_t keptEnd = 0;  // the end of the last image kept
  for (bool more = true; more;) {
    const std::size_t recordStart = in.pos;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) break;
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE: {
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
          more = false;
          break;
        }
        const GifImageDesc& d = gif->Image;
        if (!ImageValid(d) || !CodeSizeValid(in)) {
          more = false;
          break;
        }
        checkedPixels += std::int64_t{d.Width} * d.Height;
        const bool decode = checkedPixels <= kMaxGifCheckedPixels;
        if (!(decode ? ReadRows(gif.get(), nullptr) : SkipRows(gif.get()))) {
          more = false;
          break;
        }
        GifFrame frame;
        frame.offset = recordStart;
        frame.left = d.Left;
        frame.top = d.Top;
        frame.width = d.Width;
        frame.height = d.Height;
        if (hasControl) {
          frame.delayMs = control.DelayTime > 0 ? control.DelayTime * 10 : 50;
          frame.transparent = control.TransparentColor;
          frame.disposal = DisposalOf(control.DisposalMode);
        }
        stream->frames.push_back(frame);
        keptEnd = in.pos;
        hasControl = false;
        // giflib keeps a copy of every image descriptor it reads; drop them so
        // that the pass costs the same memory however many images follow.
        // (GifFreeSavedImages leaves the count, which indexes the next copy.)
        GifFreeSavedImages(gif.get());
        gif->ImageCount = 0;
        break;
      }
      case EXTENSION_RECORD_TYPE:
        if (!ReadExtension(gif.get(), &control, &hasControl)) more = false;
        break;
      default:  // the trailer, or anything giflib does not know
        more = false;
        break;
    }
  }
  if (stream->frames.empty()) return nullptr;
  stream->bytes.assign(data, data + keptEnd);
  return stream;
}

bool ReadGifImage(const GifStream& stream, std::size_t index, std::uint32_t (&colours)[256],
                  const GifRowSink& row) {
  std::fill(std::begin(colours), std::end(colours), 0);
  if (index >= stream.frames.size()) return false;
  const GifFrame& frame = stream.frames[index];
  MemoryInput in{stream.bytes.data(), stream.bytes.size(), 0};
  GifHandle gif = Open(&in);
  if (!gif) return false;
  // giflib reads its input only on demand, so after the header the image can
  // be read from where the scan found it.
  in.pos = frame.offset;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type != IMAGE_DESC_RECORD_TYPE ||
      DGifGetImageDesc(gif.get()) == GIF_ERROR || !ImageValid(gif->Image) || !CodeSizeValid(in))
    return false;
  const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
  if (map != nullptr && map->Colors != nullptr) {
    const int count = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < count; ++i)
      colours[i] = OpaquePixel(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
  }
  if (frame.transparent >= 0 && frame.transparent < 256) colours[frame.transparent] = 0;
  return ReadRows(gif.get(), &row);
}
