#include "tests/picture/picture_test_support.h"

#include <gif_lib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

ByteVector ReadFixture(const std::string& name) {
  std::ifstream in(std::string(PICTURE_FIXTURES_DIR) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  return ByteVector(std::istreambuf_iterator<char>(in), {});
}

QImage ReadFixtureImage(const std::string& name) {
  return QImage(QString::fromStdString(std::string(PICTURE_FIXTURES_DIR) + "/" + name))
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {

int Write(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<ByteVector*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

ColorMapObject* MakeMap(const std::vector<QRgb>& palette) {
  if (palette.empty()) return nullptr;
  std::vector<GifColorType> colours;
  for (QRgb c : palette)
    colours.push_back({GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
  return GifMakeMapObject(int(colours.size()), colours.data());
}

}  // namespace

BuiltGif BuildGif(const GifSpec& spec) {
  BuiltGif built;
  int error = 0;
  GifFileType* gif = EGifOpen(&built.bytes, Write, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = MakeMap(spec.palette);
  // Without any colour table giflib still needs a bit depth; a 2-colour local
  // table would change the file, so write the screen descriptor with none.
  EGifPutScreenDesc(gif, spec.width, spec.height, 8, 0, map);
  if (spec.loop_count >= 0) {
    const unsigned char loop[3] = {1, static_cast<unsigned char>(spec.loop_count & 0xFF),
                                   static_cast<unsigned char>(spec.loop_count >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const GifImageSpec& image : spec.images) {
    if (image.control) {
      GraphicsControlBlock control{image.disposal, false, image.delay_cs, image.transparent};
      GifByteType extension[4];
      EGifGCBToExtension(&control, extension);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    }
    EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, image.interlace,
                     nullptr);
    built.code_size_offsets.push_back(built.bytes.size() - 1);
    ByteVector line(std::size_t(image.width));
    auto put_row = [&](int y) {
      std::copy_n(image.pixels.begin() + std::ptrdiff_t(y) * image.width, image.width,
                  line.begin());
      EGifPutLine(gif, line.data(), image.width);
    };
    if (image.interlace) {
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < image.height; y += step[pass]) put_row(y);
    } else {
      for (int y = 0; y < image.height; ++y) put_row(y);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return built;
}

void PutWord(ByteVector& bytes, std::size_t at, unsigned value) {
  bytes.at(at) = value & 0xFF;
  bytes.at(at + 1) = (value >> 8) & 0xFF;
}

void PutDword(ByteVector& bytes, std::size_t at, unsigned long value) {
  PutWord(bytes, at, value & 0xFFFF);
  PutWord(bytes, at + 2, (value >> 16) & 0xFFFF);
}

ByteVector BuildPcx(const PcxSpec& spec) {
  ByteVector bytes(128, 0);
  bytes[0] = 0x0A;
  bytes[1] = spec.version;
  bytes[2] = 1;
  bytes[3] = spec.bits;
  PutWord(bytes, 4, unsigned(spec.x_min));
  PutWord(bytes, 6, unsigned(spec.y_min));
  PutWord(bytes, 8, unsigned(spec.x_max));
  PutWord(bytes, 10, unsigned(spec.y_max));
  bytes[65] = spec.planes;
  PutWord(bytes, 66, unsigned(spec.bytes_per_line));
  bytes.insert(bytes.end(), spec.rle.begin(), spec.rle.end());
  if (spec.palette) {
    bytes.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      bytes.push_back(static_cast<unsigned char>(i));
      bytes.push_back(static_cast<unsigned char>(255 - i));
      bytes.push_back(0);
    }
  }
  return bytes;
}
