/*
 * Reads fixture files and PAM reference frames into premultiplied images, compares images pixel by
 * pixel, and writes small GIF and PCX files into memory. BuildGif drives giflib's encoder with
 * Write as its output callback, so every byte lands in the returned BuiltGif, and it notes where
 * each image's code size byte sits so a test can overwrite it afterwards. BuildPcx lays its bytes
 * out directly, and PutWord and PutDword let tests patch little-endian fields in either builder's
 * output.
 */
#include "tests/picture/picture_test_support.h"

#include <gif_lib.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "picture/pixel.h"

// The name is relative to PICTURE_FIXTURES_DIR; a file that cannot be opened throws instead of
// giving an empty vector.
ByteVector ReadFixture(const std::string& name) {
  std::ifstream in(std::string(PICTURE_FIXTURES_DIR) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  // istreambuf_iterator reads every byte, whitespace included, up to the end iterator given as {}.
  return ByteVector(std::istreambuf_iterator<char>(in), {});
}

Image ReadFixturePam(const std::string& name) {
  const ByteVector bytes = ReadFixture(name);
  const std::string text(bytes.begin(), bytes.end());
  const std::string end = "ENDHDR\n";
  const std::size_t headerEnd = text.find(end);
  // rfind at position 0 is a prefix test, so the file must start with the magic and contain the
  // end-of-header marker somewhere.
  if (text.rfind("P7\n", 0) != 0 || headerEnd == std::string::npos)
    throw std::runtime_error(name + " is not a PAM file");
  // Only the text between the magic and the marker is parsed as header.
  std::istringstream header(text.substr(3, headerEnd - 3));
  int width = 0, height = 0, depth = 0, maxValue = 0;
  // Keys are read as whitespace-separated tokens; a key left unset stays 0 and is rejected by the
  // check below.
  for (std::string key; header >> key;) {
    if (key == "WIDTH")
      header >> width;
    else if (key == "HEIGHT")
      header >> height;
    else if (key == "DEPTH")
      header >> depth;
    else if (key == "MAXVAL")
      header >> maxValue;
    else
      std::getline(header, key);  // TUPLTYPE and comments
  }
  const std::size_t dataStart = headerEnd + end.size();
  // The data must be exactly width * height * depth bytes, no more and no less: a 20 x 20 RGBA
  // frame must carry 1600 bytes after the header.
  if ((depth != 3 && depth != 4) || maxValue != 255 || width <= 0 || height <= 0 ||
      bytes.size() - dataStart != std::size_t(width) * std::size_t(height) * std::size_t(depth))
    throw std::runtime_error(name + " is not an 8-bit RGB or RGBA PAM file");
  ImageBuffer image = ImageBuffer::Allocate(width, height);
  const unsigned char* in = bytes.data() + dataStart;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = image.MutableRow(y);
    for (int x = 0; x < width; ++x, in += depth) {
      // Without an alpha channel every pixel is opaque, so premultiplying leaves its channels
      // unchanged.
      const unsigned alpha = depth == 4 ? in[3] : 255;
      // Rounds channel * alpha / 255 to the nearest integer: channel 200 at alpha 128 gives (25600
      // + 127) / 255 = 100.
      auto premultiply = [alpha](unsigned channel) { return (channel * alpha + 127) / 255; };
      // Packs the pixel as alpha, red, green, blue from the top byte down.
      row[x] = std::uint32_t{alpha} << 24 | premultiply(in[0]) << 16 | premultiply(in[1]) << 8 |
               premultiply(in[2]);
    }
  }
  return std::move(image).Share();
}

// There is no bounds check; a point outside the image reads outside its rows.
std::uint32_t PixelAt(ImageView image, int x, int y) { return image.Row(y)[x]; }

std::string FirstDifference(ImageView actual, ImageView expected, bool ignoreClear) {
  std::ostringstream out;
  // A size mismatch is reported before any pixel is looked at, so the pixel loop never reads
  // outside either image.
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    out << "size " << actual.Width() << " x " << actual.Height() << " instead of "
        << expected.Width() << " x " << expected.Height();
    return out.str();
  }
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x) {
      const std::uint32_t a = PixelAt(actual, x, y), e = PixelAt(expected, x, y);
      // With ignoreClear both pixels must have alpha 0; a clear pixel against an opaque one still
      // differs.
      if (a == e || (ignoreClear && PixelAlpha(a) == 0 && PixelAlpha(e) == 0)) continue;
      // setw applies to one output only, so it is repeated for the second value, while hex and the
      // fill character stay set.
      out << "pixel (" << x << "," << y << ") is " << std::hex << std::setw(8) << std::setfill('0')
          << a << " instead of " << std::setw(8) << e;
      return out.str();
    }
  return {};
}

// Lets gtest print a PictureSize when an EXPECT_EQ on sizes fails.
std::ostream& operator<<(std::ostream& out, const PictureSize& size) {
  return out << size.width << " x " << size.height;
}

namespace {

// giflib's output callback: it appends to the ByteVector passed to EGifOpen as user data and
// reports the whole length as written.
int Write(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<ByteVector*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

ColorMapObject* MakeMap(const std::vector<std::uint32_t>& palette) {
  // An empty palette gives a null map, so the file has no global colour table.
  if (palette.empty()) return nullptr;
  std::vector<GifColorType> colours;
  for (std::uint32_t c : palette)
    colours.push_back(
        {GifByteType(PixelRed(c)), GifByteType(PixelGreen(c)), GifByteType(PixelBlue(c))});
  return GifMakeMapObject(int(colours.size()), colours.data());
}

}  // namespace

BuiltGif BuildGif(const GifRecipe& recipe) {
  BuiltGif built;
  int error = 0;
  // The address of built.bytes becomes the handle's user data, which Write appends to.
  GifFileType* gif = EGifOpen(&built.bytes, Write, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  // Marks the file as GIF89a, which the loop and graphic control extensions below need.
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = MakeMap(recipe.palette);
  // Without any colour table giflib still needs a bit depth; a 2-colour local
  // table would change the file, so write the screen descriptor with none.
  EGifPutScreenDesc(gif, recipe.width, recipe.height, 8, 0, map);
  if (recipe.loopCount >= 0) {
    // Sub-block id 1 followed by the count, low byte first: a count of 300 is written as 1, 44, 1.
    const unsigned char loop[3] = {1, static_cast<unsigned char>(recipe.loopCount & 0xFF),
                                   static_cast<unsigned char>(recipe.loopCount >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const GifImageRecipe& image : recipe.images) {
    // Without a control block the image has no delay, transparency or disposal of its own.
    if (image.control) {
      // A transparent value of -1 leaves the block without a transparent colour.
      GraphicsControlBlock control{image.disposal, false, image.delayCs, image.transparent};
      GifByteType extension[4];
      EGifGCBToExtension(&control, extension);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    }
    EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, image.interlace,
                     nullptr);
    // The offset recorded is that of the last byte written so far, just after the image
    // descriptor.
    built.codeSizeOffsets.push_back(built.bytes.size() - 1);
    ByteVector line(std::size_t(image.width));
    // Copies row y out of pixels, which must therefore hold at least width * height indices.
    auto putRow = [&](int y) {
      std::copy_n(image.pixels.begin() + std::ptrdiff_t(y) * image.width, image.width,
                  line.begin());
      EGifPutLine(gif, line.data(), image.width);
    };
    if (image.interlace) {
      // Rows go out in the interlaced pass order: for height 5 that is 0, then 4, then 2, then 1
      // and 3.
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < image.height; y += step[pass]) putRow(y);
    } else {
      for (int y = 0; y < image.height; ++y) putRow(y);
    }
  }
  // Closing writes the trailer and frees the handle; the map is freed only after the file no
  // longer uses it.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return built;
}

void PutWord(ByteVector& bytes, std::size_t at, unsigned value) {
  // at() throws when the field would reach past the end of the bytes.
  bytes.at(at) = value & 0xFF;
  bytes.at(at + 1) = (value >> 8) & 0xFF;
}

void PutDword(ByteVector& bytes, std::size_t at, unsigned long value) {
  // The low word goes first, so the whole value is little-endian.
  PutWord(bytes, at, value & 0xFFFF);
  PutWord(bytes, at + 2, (value >> 16) & 0xFFFF);
}

ByteVector BuildPcx(const PcxRecipe& recipe) {
  // A 128-byte header with the recipe's fields at fixed offsets and every other byte zero,
  // followed by the encoded data as given.
  ByteVector bytes(128 + recipe.rle.size(), 0);
  bytes[0] = 0x0A;
  bytes[1] = recipe.version;
  bytes[2] = 1;
  bytes[3] = recipe.bits;
  PutWord(bytes, 4, unsigned(recipe.xMin));
  PutWord(bytes, 6, unsigned(recipe.yMin));
  PutWord(bytes, 8, unsigned(recipe.xMax));
  PutWord(bytes, 10, unsigned(recipe.yMax));
  bytes[65] = recipe.planes;
  PutWord(bytes, 66, unsigned(recipe.bytesPerLine));
  std::copy(recipe.rle.begin(), recipe.rle.end(), bytes.begin() + 128);
  if (recipe.palette) {
    // A marker byte and 256 RGB entries, colour i being (i, 255 - i, 0), appended after the
    // encoded data.
    bytes.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      bytes.push_back(static_cast<unsigned char>(i));
      bytes.push_back(static_cast<unsigned char>(255 - i));
      bytes.push_back(0);
    }
  }
  return bytes;
}
