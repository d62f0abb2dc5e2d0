/*
 * Writes test image files byte by byte into a ByteVector. Every multi-byte field goes through
 * Append in little-endian order. BuildDib lays out a device-independent bitmap, meaning header,
 * masks, palette, pixels and icon mask. BuildBmp and BuildIcon wrap such DIBs in a file header or
 * an icon directory, and Rows packs pixel rows for the pixels and mask fields. BuildPng hands a
 * PngRecipe to libpng with a write callback that appends to the output vector.
 */
#include "tests/picture/bitmap_builder.h"

#include <png.h>

#include <stdexcept>

namespace {

void Append(ByteVector& bytes, std::uint32_t value, unsigned size) {
  // Lowest byte first: writing 0x0102 with size 2 gives 02 01. Bits beyond size bytes are dropped.
  for (unsigned i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

ByteVector BuildDib(const DibRecipe& r) {
  ByteVector bytes;
  Append(bytes, r.headerSize, 4);
  // The core header stores width, height, planes and depth as 16-bit fields, for 12 bytes in all.
  if (r.headerSize == kCoreHeader) {
    Append(bytes, std::uint32_t(r.width), 2);
    Append(bytes, std::uint32_t(r.height), 2);
    Append(bytes, r.planes, 2);
    Append(bytes, r.bitCount, 2);
  } else {
    Append(bytes, std::uint32_t(r.width), 4);
    Append(bytes, std::uint32_t(r.height), 4);
    Append(bytes, r.planes, 2);
    Append(bytes, r.bitCount, 2);
    // The fields from the compression on, as far as the header reaches.
    ByteVector rest;
    Append(rest, r.compression, 4);
    // The image-size field is the byte length of the stored pixels.
    Append(rest, std::uint32_t(r.pixels.size()), 4);
    Append(rest, 2835, 4);  // 72 dpi
    Append(rest, 2835, 4);
    Append(rest, r.colorsUsed, 4);
    Append(rest, 0, 4);
    if (r.headerSize >= kV2Header)
      for (std::uint32_t mask : r.masks) Append(rest, mask, 4);
    // The 16 bytes already written cover size, width, height, planes and depth. Resizing pads with
    // zeros or cuts, so the header totals headerSize bytes. A 16-byte header keeps none of rest
    // and so has no compression field. A 64-byte one gets 24 written bytes plus 24 zeros.
    rest.resize(r.headerSize - 16, 0);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
  }
  // Headers smaller than V2 cannot hold masks, so any masks go right after the header, as many as
  // the recipe lists.
  if (r.headerSize < kV2Header)
    for (std::uint32_t mask : r.masks) Append(bytes, mask, 4);
  // Little-endian 0xRRGGBB gives blue, green, red, plus a zero fourth byte outside the core
  // header.
  for (std::uint32_t colour : r.palette) Append(bytes, colour, r.headerSize == kCoreHeader ? 3 : 4);
  bytes.insert(bytes.end(), r.pixels.begin(), r.pixels.end());
  bytes.insert(bytes.end(), r.mask.begin(), r.mask.end());
  return bytes;
}

ByteVector BuildBmp(const DibRecipe& recipe, long offsetShift) {
  const ByteVector dib = BuildDib(recipe);
  // The pixels start after header, masks and palette. With a 40-byte header and 2 palette entries,
  // that is byte 48 of the DIB.
  const std::size_t pixelsAt = dib.size() - recipe.pixels.size() - recipe.mask.size();
  ByteVector bytes = {'B', 'M'};
  Append(bytes, std::uint32_t(14 + dib.size()), 4);
  Append(bytes, 0, 4);
  // For that example the pixel offset field is 14 + 48 = 62. The field sits at file byte 10, where
  // tests overwrite it.
  Append(bytes, std::uint32_t(long(14 + pixelsAt) + offsetShift), 4);
  bytes.insert(bytes.end(), dib.begin(), dib.end());
  return bytes;
}

ByteVector BuildIcon(const std::vector<ByteVector>& images, unsigned type) {
  ByteVector bytes;
  Append(bytes, 0, 2);
  Append(bytes, type, 2);
  Append(bytes, std::uint32_t(images.size()), 2);
  // The images follow the 6-byte directory header and one 16-byte entry per image. For a single
  // image the data starts at 22, and its byte count sits at file byte 14.
  std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
  for (const ByteVector& image : images) {
    bytes.insert(bytes.end(), {16, 16, 0, 0});  // size and colour count: not read
    Append(bytes, 1, 2);
    Append(bytes, 32, 2);
    Append(bytes, std::uint32_t(image.size()), 4);
    Append(bytes, offset, 4);
    offset += std::uint32_t(image.size());
  }
  for (const ByteVector& image : images) bytes.insert(bytes.end(), image.begin(), image.end());
  return bytes;
}

ByteVector Rows(const std::vector<std::vector<std::uint32_t>>& rows, unsigned bits) {
  ByteVector bytes;
  for (const auto& row : rows) {
    ByteVector line;
    if (bits < 8) {
      // Values narrower than a byte are packed from the high bits down. A row of 5 two-bit values
      // needs (10 + 7) / 8 = 2 bytes.
      line.assign((row.size() * bits + 7) / 8, 0);
      for (std::size_t x = 0; x < row.size(); ++x)
        line[x * bits / 8] |= static_cast<unsigned char>(row[x] << (8 - bits - x * bits % 8));
    } else {
      // Whole bytes low first, so 24-bit 0xRRGGBB is stored as blue, green, red.
      for (std::uint32_t value : row) Append(line, value, bits / 8);
    }
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits, 9 bytes, become 12.
    line.resize((line.size() + 3) / 4 * 4, 0);
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  return bytes;
}

namespace {

// libpng hands each chunk of output here, and it is appended to the vector registered by
// png_set_write_fn.
void WritePng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<ByteVector*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The output is a vector in memory, so there is nothing to flush.
void FlushPng(png_structp) {}

}  // namespace

ByteVector BuildPng(const PngRecipe& r) {
  ByteVector bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (png == nullptr || info == nullptr) throw std::runtime_error("libpng could not start");
  // libpng reports errors by jumping back here, and that becomes an exception.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng could not write the test PNG");
  png_set_write_fn(png, &bytes, WritePng, FlushPng);
  png_set_IHDR(png, info, png_uint_32(r.width), png_uint_32(r.height), r.bitDepth, r.colourType,
               r.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (std::uint32_t c : r.palette)
    palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (!r.transparency.empty())
    png_set_tRNS(png, info, r.transparency.data(), int(r.transparency.size()), nullptr);
  png_write_info(png, info);
  // The row bytes are split evenly over the height, so r.rows must hold exactly height rows of
  // equal length.
  const std::size_t rowBytes = r.rows.size() / std::size_t(r.height);
  std::vector<png_bytep> rows;
  // A copy, because libpng takes non-const row pointers.
  ByteVector data = r.rows;
  for (int y = 0; y < r.height; ++y) rows.push_back(data.data() + rowBytes * std::size_t(y));
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

ByteVector BuildPng(int width, int height, const std::vector<std::uint32_t>& pixels) {
  PngRecipe recipe;
  recipe.width = width;
  recipe.height = height;
  // 0xAARRGGBB becomes the bytes R, G, B, A that the recipe's default colour type 6 at 8 bits
  // expects.
  for (std::uint32_t p : pixels)
    recipe.rows.insert(recipe.rows.end(),
                       {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                        static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
  return BuildPng(recipe);
}
