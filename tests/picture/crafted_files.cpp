/*
 * Builds a catalogue of damaged or boundary-case picture files, each named and paired with the
 * outcome the decoders are expected to reach (`Expect::Null`, `Still` or `Animated`). Each file is
 * produced either by loading a fixture and overwriting header fields at fixed byte offsets, or by
 * building it from a small recipe (`DibRecipe`, `GifRecipe`, `PcxRecipe`) and then changing or
 * cutting it. `CraftedFiles` returns the list with one lambda per case, so a file's bytes are made
 * only when its lambda is called. The anonymous-namespace helpers all take their input by value or
 * build fresh bytes, so no case shares state with another.
 */
#include "tests/picture/crafted_files.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "picture/pixel.h"
#include "tests/picture/bitmap_builder.h"

namespace {

// Only shortens: a size at or beyond the current length returns the bytes unchanged, so `Cut(b,
// 20)` on 1000 bytes keeps bytes 0 to 19.
ByteVector Cut(ByteVector bytes, std::size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

ByteVector Fixture(const char* name) { return ReadFixture(name); }

ByteVector JpegSized(unsigned width, unsigned height) {
  ByteVector bytes = Fixture("still.jpg");
  // Starts after the 2-byte start-of-image marker and stops at the first frame header (FF C0, C1
  // or C2); `i + 9 < size` keeps the written bytes `i + 5` to `i + 8` inside the file, and if no
  // header is found the fixture is returned unchanged.
  for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] >= 0xC0 && bytes[i + 1] <= 0xC2) {
      // After the 2-byte marker, 2-byte length and 1-byte precision come height then width,
      // big-endian; 60000 (0xEA60) is stored as 0xEA, 0x60.
      bytes[i + 5] = height >> 8, bytes[i + 6] = height & 0xFF;
      bytes[i + 7] = width >> 8, bytes[i + 8] = width & 0xFF;
      break;
    }
  return bytes;
}

ByteVector BmpSized(long width, long height) {
  ByteVector bytes = Fixture("still.bmp");
  // Offsets 18 and 22 are the width and height fields that follow the 14-byte file header and the
  // info header's 4-byte size; the cast keeps a negative value's two's complement bits, so -16
  // goes in as the bit pattern of -16.
  PutDword(bytes, 18, static_cast<unsigned long>(width));
  PutDword(bytes, 22, static_cast<unsigned long>(height));
  return bytes;
}

ByteVector GifScreenSized(unsigned width, unsigned height) {
  ByteVector bytes = Fixture("still.gif");
  // The logical screen width and height follow the 6-byte signature.
  PutWord(bytes, 6, width);
  PutWord(bytes, 8, height);
  return bytes;
}

// A 4 x 4 screen with `count` 4 x 4 images of colours 0 and 1.
BuiltGif SmallAnimation(int count) {
  GifRecipe recipe;
  recipe.width = recipe.height = 4;
  recipe.palette = {OpaquePixel(255, 0, 0), OpaquePixel(0, 0, 255)};
  for (int i = 0; i < count; ++i)
    recipe.images.push_back({0, 0, 4, 4, ByteVector(16, static_cast<unsigned char>(i % 2))});
  return BuildGif(recipe);
}

ByteVector GifWithCodeSize(int images, int brokenImage, unsigned char codeSize) {
  BuiltGif gif = SmallAnimation(images);
  // Overwrites the minimum code size byte of one image's LZW data; the cases pass 12 and 13.
  gif.bytes[gif.codeSizeOffsets[std::size_t(brokenImage)]] = codeSize;
  return gif.bytes;
}

ByteVector GifImageSized(unsigned width, unsigned height) {
  BuiltGif gif = SmallAnimation(1);
  const std::size_t code = gif.codeSizeOffsets[0];  // the descriptor's 10 bytes precede it
  // With no local colour table between them, the 10-byte descriptor ends just before the code size
  // byte: separator at `code - 10`, left at `-9`, top at `-7`, width at `-5`, height at `-3`,
  // packed byte at `-1`.
  PutWord(gif.bytes, code - 5, width);
  PutWord(gif.bytes, code - 3, height);
  return gif.bytes;
}

ByteVector GifCutInImage(int images, int cutImage) {
  BuiltGif gif = SmallAnimation(images);
  // Keeps the code size byte and the following sub-block length byte but none of the data, so the
  // file ends inside that image; the cases expect frames before the cut to survive.
  return Cut(gif.bytes, gif.codeSizeOffsets[std::size_t(cutImage)] + 2);
}

// Written with a 2-colour global table that is then taken out of the file.
ByteVector GifWithoutColours() {
  GifRecipe recipe;
  recipe.width = recipe.height = 2;
  recipe.palette = {OpaquePixel(255, 0, 0), OpaquePixel(0, 0, 255)};
  recipe.images.push_back({0, 0, 2, 2, {0, 1, 1, 0}});
  ByteVector bytes = BuildGif(recipe).bytes;
  bytes[10] = 0;  // no global table
  // Removes bytes 13 to 18, the 2 colours × 3 bytes of the table right after the 13-byte header
  // and screen descriptor; this shifts every later offset, so the builder's recorded offsets no
  // longer apply.
  bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + 6);
  return bytes;
}

PcxRecipe SmallPcx() {
  PcxRecipe recipe;
  recipe.xMax = 3;
  recipe.yMax = 1;
  recipe.bytesPerLine = 4;
  // 0xC8 has its top two bits set, so its low six bits (8) are a count: the value 5 repeated 8
  // times fills 2 lines of `bytesPerLine` 4.
  recipe.rle = {0xC8, 5};  // both lines, one run
  return recipe;
}

ByteVector Pcx(const std::function<void(PcxRecipe&)>& change) {
  PcxRecipe recipe = SmallPcx();
  // The change is applied to the small valid recipe before building, so each case differs from a
  // decodable 4 × 2 file only in what it changes.
  change(recipe);
  return BuildPcx(recipe);
}

// The icon's first bitmap header: its offset is in the first directory entry.
ByteVector IcoWithBitmapHeader(const std::function<void(ByteVector&, std::size_t)>& change) {
  ByteVector bytes = Fixture("still.ico");
  // The first 16-byte directory entry starts at 6 and its image offset at 18; it is assembled
  // little-endian from bytes 18 to 20. The cases then patch the info header relative to it: width
  // at +4, height at +8, colours used at +32.
  const std::size_t header = bytes[18] | (bytes[19] << 8) | (bytes[20] << 16);
  change(bytes, header);
  return bytes;
}

// A 4 x 2 RLE8 bitmap with a 4-colour palette and the given stream.
ByteVector Rle8(ByteVector stream, long width = 4, long height = 2) {
  DibRecipe r;
  r.width = width;
  r.height = height;
  r.bitCount = 8;
  r.compression = kBiRle8;
  r.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  r.colorsUsed = 4;
  // The stream is written as given; in the cases, 0,0 ends a line, 0,1 ends the bitmap, 0,2,dx,dy
  // moves the position, and 0,n with n of 3 or more starts n literal indices, as in BMP's RLE8
  // encoding.
  r.pixels = std::move(stream);
  return BuildBmp(r);
}

// A 2 x 2 bitmap of 8 bits per pixel with the changes applied.
ByteVector Bmp8(const std::function<void(DibRecipe&)>& change, long offsetShift = 0) {
  DibRecipe r;
  r.width = r.height = 2;
  r.bitCount = 8;
  r.palette = {0xFF0000, 0x00FF00};
  r.colorsUsed = 2;
  r.pixels = Rows({{0, 1}, {1, 0}}, 8);
  change(r);
  return BuildBmp(r, offsetShift);
}

// The file header's pixel offset set to 0.
ByteVector WithoutPixelOffset(ByteVector bmp) {
  PutDword(bmp, 10, 0);
  return bmp;
}

// A 2 x 2 icon of 24 bits per pixel with these AND mask rows.
ByteVector Icon24(std::vector<std::vector<std::uint32_t>> mask = {{0, 1}, {1, 0}}) {
  DibRecipe r;
  r.width = 2;
  // An icon bitmap's height counts the colour rows and the AND mask rows together, so 4 here
  // describes a 2 × 2 image.
  r.height = 4;
  r.pixels = Rows({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}, 24);
  r.mask = Rows(mask, 1);
  return BuildIcon({BuildDib(r)});
}

// The first directory entry's byte count (at 14) and offset (at 18).
ByteVector Icon24WithEntry(unsigned long bytes, unsigned long offset) {
  ByteVector icon = Icon24();
  PutDword(icon, 14, bytes);
  PutDword(icon, 18, offset);
  return icon;
}

ByteVector AsCursor(ByteVector icon) {
  // The word at 2 is the resource type; 2 marks a cursor, 1 an icon.
  PutWord(icon, 2, 2);
  return icon;
}

// PNG's chunk checksum (CRC-32 of ISO 3309) over the bytes [begin, end).
std::uint32_t ChunkCrc(const unsigned char* begin, const unsigned char* end) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char* p = begin; p != end; ++p) {
    crc ^= *p;
    // `0u - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the reflected
    // polynomial is XORed in only after a 1 bit is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A 2 x 2 PNG whose header says width x height, with a sound checksum.
ByteVector PngSized(unsigned long width, unsigned long height) {
  ByteVector png = BuildPng(2, 2, std::vector<std::uint32_t>(4, 0xFF00FF00u));
  // The IHDR chunk: length at 8, type at 12, width at 16, height at 20, its
  // 13 bytes of data end at 29, where the CRC of type and data goes.
  auto put = [&png](std::size_t at, unsigned long v) {
    for (int i = 0; i < 4; ++i)
      png[at + std::size_t(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  // Changing width and height invalidates the old checksum, so it is recomputed over type and data
  // (bytes 12 to 28) to make the size the only thing wrong.
  put(29, ChunkCrc(png.data() + 12, png.data() + 29));
  return png;
}

}  // namespace

// A fresh vector is built on each call; nothing is cached between calls.
std::vector<CraftedFile> CraftedFiles() {
  return {
    // JPEG
    {"jpeg_truncated_half", [] { auto b = Fixture("still.jpg"); return Cut(b, b.size() / 2); },
     Expect::Null},
    {"jpeg_truncated_header", [] { return Cut(Fixture("still.jpg"), 20); }, Expect::Null},
    {"jpeg_huge", [] { return JpegSized(60000, 60000); }, Expect::Null},
    {"jpeg_zero_width", [] { return JpegSized(0, 16); }, Expect::Null},
    {"jpeg_only_soi", [] { return ByteVector{0xFF, 0xD8, 0xFF, 0xD9, 0, 0}; }, Expect::Null},
    // BMP
    {"bmp_truncated_header", [] { return Cut(Fixture("still.bmp"), 40); }, Expect::Null},
    {"bmp_truncated_pixels", [] { return Cut(Fixture("still.bmp"), 200); }, Expect::Null},
    {"bmp_truncated_last_row_padding",
     [] { return Cut(Bmp8([](DibRecipe&) {}), Bmp8([](DibRecipe&) {}).size() - 2); },
     Expect::Still},
    {"bmp_huge", [] { return BmpSized(60000, 60000); }, Expect::Null},
    {"bmp_height_int_min", [] { return BmpSized(16, INT_MIN); }, Expect::Null},
    {"bmp_negative_width", [] { return BmpSized(-16, 16); }, Expect::Null},
    {"bmp_zero_size", [] { return BmpSized(0, 0); }, Expect::Null},
    {"bmp_pixel_offset_outside_file", [] { return Bmp8([](DibRecipe&) {}, 1000); }, Expect::Null},
    {"bmp_pixel_offset_inside_header", [] { return Bmp8([](DibRecipe&) {}, -20); }, Expect::Null},
    {"bmp_pixel_offset_0", [] { return WithoutPixelOffset(Bmp8([](DibRecipe&) {})); },
     Expect::Still},
    {"bmp_pixel_offset_0_palette_beyond_file",
     [] { return WithoutPixelOffset(Bmp8([](DibRecipe& r) { r.colorsUsed = 256; })); },
     Expect::Null},
    {"bmp_pixel_offset_0_huge_palette_count",
     [] { return WithoutPixelOffset(Bmp8([](DibRecipe& r) { r.colorsUsed = 0xFFFFFFFF; })); },
     Expect::Null},
    {"bmp_huge_palette_count",
     [] { return Bmp8([](DibRecipe& r) { r.colorsUsed = 0xFFFFFFFF; }); }, Expect::Still},
    {"bmp_palette_beyond_file",
     [] {
       auto b = Bmp8([](DibRecipe& r) { r.colorsUsed = 256; });
       // Keeps the 14-byte file header, the 40-byte info header and a single 4-byte palette entry
       // while `colorsUsed` claims 256.
       return Cut(b, 14 + 40 + 4);
     },
     Expect::Null},
    {"bmp_masks_beyond_file",
     [] {
       auto b = Bmp8([](DibRecipe& r) { r.bitCount = 16, r.compression = kBiBitfields; });
       // Leaves 6 bytes after the info header, fewer than the three 4-byte bit masks that
       // bit-field compression needs.
       return Cut(b, 14 + 40 + 6);
     },
     Expect::Null},
    {"bmp_jpeg_inside", [] { return Bmp8([](DibRecipe& r) { r.compression = kBiJpeg; }); },
     Expect::Null},
    {"bmp_png_inside", [] { return Bmp8([](DibRecipe& r) { r.compression = kBiPng; }); },
     Expect::Null},
    {"bmp_two_planes", [] { return Bmp8([](DibRecipe& r) { r.planes = 2; }); }, Expect::Null},
    {"bmp_3_bits", [] { return Bmp8([](DibRecipe& r) { r.bitCount = 3; }); }, Expect::Null},
    {"bmp_unknown_header_size", [] { return Bmp8([](DibRecipe& r) { r.headerSize = 100; }); },
     Expect::Null},
    {"bmp_mask_not_contiguous",
     [] {
       return Bmp8([](DibRecipe& r) {
         // 0xF00F has two separate runs of set bits.
         r.bitCount = 16, r.compression = kBiBitfields, r.masks = {0xF00F, 0x0F00, 0x00F0};
       });
     },
     Expect::Null},
    {"bmp_mask_beyond_16_bits",
     [] {
       return Bmp8([](DibRecipe& r) {
         r.bitCount = 16, r.compression = kBiBitfields, r.masks = {0x1F0000, 0x07E0, 0x001F};
       });
     },
     Expect::Still},  // red is trimmed away: no red
    {"bmp_mask_gap_beyond_16_bits",
     [] {
       return Bmp8([](DibRecipe& r) {
         // Trimmed to 16 bits, 0x10000F00 becomes 0x0F00.
         r.bitCount = 16, r.compression = kBiBitfields, r.masks = {0x10000F00, 0x00F0, 0x000F};
       });
     },
     Expect::Still},  // one run once trimmed
    {"bmp_masks_all_beyond_16_bits",
     [] {
       return Bmp8([](DibRecipe& r) {
         r.bitCount = 16, r.compression = kBiBitfields, r.masks = {0xF0000, 0xF00000, 0xF000000};
       });
     },
     Expect::Still},  // black
    {"bmp_mask_gap_within_32_bits",
     [] {
       return Bmp8([](DibRecipe& r) {
         // At 32 bits nothing is trimmed, so the gap inside 0xFF0000FF stays.
         r.bitCount = 32, r.compression = kBiBitfields, r.masks = {0xFF0000FF, 0xFF00, 0xFF0000};
       });
     },
     Expect::Null},
    {"bmp_rle8_top_down", [] { return Rle8({0, 1}, 4, -2); }, Expect::Null},
    // Runs past the end of their row are cut there.
    {"bmp_rle8_run_past_row", [] { return Rle8({5, 1, 0, 1}); }, Expect::Still},
    {"bmp_rle8_runs_past_row_together", [] { return Rle8({3, 1, 2, 1, 0, 1}); }, Expect::Still},
    {"bmp_rle8_absolute_past_row", [] { return Rle8({0, 5, 1, 1, 1, 1, 1, 0, 0, 1}); },
     Expect::Still},
    {"bmp_rle8_absolute_past_row_cut", [] { return Rle8({0, 200, 1, 1}); }, Expect::Null},
    {"bmp_rle8_longest_runs_past_rows",
     [] {
       ByteVector stream;
       // Each group is a run of 255 of index 1, a run of 255 of index 2 and an end of line; 4096
       // groups make 24576 bytes for a picture 1 pixel wide and 4096 rows high.
       for (int i = 0; i < 4096; ++i) stream.insert(stream.end(), {255, 1, 255, 2, 0, 0});
       return Rle8(stream, 1, 4096);
     },
     Expect::Still},  // each row shows one pixel of its first run
    {"bmp_rle8_delta_past_edge", [] { return Rle8({0, 2, 5, 0, 0, 1}); }, Expect::Null},
    {"bmp_rle8_absolute_cut", [] { return Rle8({0, 4, 1, 1}); }, Expect::Null},
    {"bmp_rle8_no_end", [] { return Rle8({4, 1, 0, 0, 2, 1}); }, Expect::Null},
    {"bmp_rle8_delta_cut", [] { return Rle8({0, 2, 1}); }, Expect::Null},
    {"bmp_rle8_past_last_row", [] { return Rle8({4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 4, 3}); },
     Expect::Still},
    {"bmp_rle4_run_past_row",
     [] {
       DibRecipe r;
       r.width = 3, r.height = 1, r.bitCount = 4, r.compression = kBiRle4;
       // A run of 4 pixels alternating the nibbles 1 and 2 on a row only 3 wide, then end of
       // bitmap.
       r.pixels = {4, 0x12, 0, 1};
       return BuildBmp(r);
     },
     Expect::Still},
    {"bmp_rle4_absolute_past_row",
     [] {
       DibRecipe r;
       r.width = 3, r.height = 1, r.bitCount = 4, r.compression = kBiRle4;
       // Literal mode with 7 nibbles (1, 2, 3, 0, 1, 2, 3) packed in 4 bytes on a 3-wide row, then
       // end of bitmap.
       r.pixels = {0, 7, 0x12, 0x30, 0x12, 0x30, 0, 1};
       return BuildBmp(r);
     },
     Expect::Still},
    {"bmp_rle8_huge_empty", [] { return Rle8({0, 1}, 4096, 4096); }, Expect::Still},
    {"bmp_rle8_huge_deltas",
     [] {
       ByteVector stream;
       // Each delta moves 255 right and 255 rows; 16 of them cover 4080 rows and columns of the
       // 4096 × 4096 picture in 66 bytes.
       for (int i = 0; i < 16; ++i) stream.insert(stream.end(), {0, 2, 255, 255});
       stream.insert(stream.end(), {0, 1});
       return Rle8(stream, 4096, 4096);
     },
     Expect::Still},  // a few bytes that cover the whole budget
    // ICO and CUR
    {"ico_truncated", [] { return Cut(Fixture("still.ico"), 30); }, Expect::Null},
    {"cur_truncated", [] { return Cut(Fixture("still.cur"), 60); }, Expect::Null},
    {"ico_odd_height",
     [] { return IcoWithBitmapHeader([](ByteVector& b, std::size_t h) { PutDword(b, h + 8, 33); }); },
     Expect::Still},
    {"ico_huge_bitmap",
     [] {
       return IcoWithBitmapHeader([](ByteVector& b, std::size_t h) {
         PutDword(b, h + 4, 60000);
         PutDword(b, h + 8, 120000);
       });
     },
     Expect::Null},
    {"ico_height_int_min",
     [] { return IcoWithBitmapHeader([](ByteVector& b, std::size_t h) { PutDword(b, h + 8, 0x80000000); }); },
     Expect::Null},
    {"ico_huge_palette_count",
     [] { return IcoWithBitmapHeader([](ByteVector& b, std::size_t h) { PutDword(b, h + 32, 0xFFFFFFFF); }); },
     Expect::Null},
    {"ico_direct_colour_count_beyond_256",
     [] {
       auto b = Icon24();
       // A 24-bit image has no palette, yet this claims 257 colours.
       PutDword(b, 22 + 32, 257);  // the image's header starts at 22
       return b;
     },
     Expect::Null},
    {"ico_many_entries", [] { auto b = Fixture("still.ico"); PutWord(b, 4, 0xFFFF); return b; },
     Expect::Still},
    {"ico_mask_beyond_data", [] { return Icon24({{0, 1}}); }, Expect::Null},
    {"ico_entry_outside_file", [] { return Icon24WithEntry(48, 5000); }, Expect::Null},
    // The entry's byte count is not a limit: the image runs to the file's end.
    {"ico_entry_past_end", [] { return Icon24WithEntry(0xFFFFFFF0, 22); }, Expect::Still},
    {"cur_entry_short", [] { return AsCursor(Icon24WithEntry(40, 22)); }, Expect::Still},
    {"cur_entry_short_mask_beyond_file",
     [] {
       auto b = AsCursor(Icon24WithEntry(40, 22));
       // The entry claims just 40 bytes, and dropping the file's last 4 bytes leaves the mask
       // running past the end of the file.
       return Cut(b, b.size() - 4);
     },
     Expect::Null},
    {"ico_entry_offset_in_entry", [] { return Icon24WithEntry(48, 10); }, Expect::Null},
    {"ico_entry_offset_wraps", [] { return Icon24WithEntry(64, 0xFFFFFFF0); }, Expect::Null},
    {"ico_entry_empty", [] { return Icon24WithEntry(0, 22); }, Expect::Still},
    {"ico_entry_into_directory", [] { return Icon24WithEntry(48, 0); }, Expect::Null},
    {"ico_png", [] { return BuildIcon({PngSized(2, 2)}); }, Expect::Still},
    {"ico_png_truncated", [] { return BuildIcon({Cut(PngSized(2, 2), 40)}); }, Expect::Null},
    {"ico_png_huge", [] { return BuildIcon({PngSized(60000, 60000)}); }, Expect::Null},
    {"ico_png_zero_width", [] { return BuildIcon({PngSized(0, 2)}); }, Expect::Null},
    // GIF
    {"gif_truncated_after_screen", [] { return Cut(Fixture("still.gif"), 13); }, Expect::Null},
    {"gif_truncated_in_first_image", [] { return GifCutInImage(1, 0); }, Expect::Null},
    {"gif_truncated_in_third_image", [] { return GifCutInImage(3, 2); }, Expect::Animated},
    {"gif_truncated_in_second_image", [] { return GifCutInImage(2, 1); }, Expect::Still},
    {"gif_huge_screen", [] { return GifScreenSized(60000, 60000); }, Expect::Null},
    {"gif_zero_screen", [] { return GifScreenSized(0, 0); }, Expect::Null},
    {"gif_huge_image", [] { return GifImageSized(60000, 60000); }, Expect::Null},
    {"gif_zero_image", [] { return GifImageSized(0, 0); }, Expect::Null},
    {"gif_code_size_13", [] { return GifWithCodeSize(1, 0, 13); }, Expect::Null},
    {"gif_code_size_12", [] { return GifWithCodeSize(1, 0, 12); }, Expect::Null},
    {"gif_second_image_code_size_13", [] { return GifWithCodeSize(2, 1, 13); }, Expect::Still},
    {"gif_no_colour_table", [] { return GifWithoutColours(); }, Expect::Still},
    // PCX
    {"pcx_truncated_header", [] { return Cut(Fixture("palette.pcx"), 100); }, Expect::Null},
    {"pcx_palette_cut", [] { auto b = Fixture("palette.pcx"); return Cut(b, b.size() - 100); },
     Expect::Null},
    {"pcx_huge", [] { return Pcx([](PcxRecipe& r) { r.xMax = r.yMax = 59999; }); }, Expect::Null},
    {"pcx_huge_with_data",
     [] {
       return Pcx([](PcxRecipe& r) {
         r.xMax = r.yMax = 3999;
         r.bytesPerLine = 4000;
         // Each 0xFF, 0xFF pair is a run of 63: 30000 pairs give 1,890,000 bytes against the 4000
         // × 4000 = 16,000,000 needed.
         r.rle.assign(60000, 0xFF);  // runs of 63 bytes: far too little for 16 M bytes
       });
     },
     Expect::Null},
    {"pcx_end_before_min", [] { return Pcx([](PcxRecipe& r) { r.xMin = 5; }); }, Expect::Null},
    {"pcx_width_beyond_bytes_per_line",
     [] { return Pcx([](PcxRecipe& r) { r.xMax = 15; }); }, Expect::Null},
    {"pcx_zero_bytes_per_line", [] { return Pcx([](PcxRecipe& r) { r.bytesPerLine = 0; }); },
     Expect::Null},
    {"pcx_data_ends_early", [] { return Pcx([](PcxRecipe& r) { r.rle = {0xC5, 5}; }); },
     Expect::Null},
    {"pcx_run_without_value", [] { return Pcx([](PcxRecipe& r) { r.rle = {1, 2, 3, 4, 0xC4}; }); },
     Expect::Null},
    {"pcx_run_past_the_end", [] { return Pcx([](PcxRecipe& r) { r.rle = {0xFF, 5, 0xFF, 6}; }); },
     Expect::Still},
    {"pcx_no_palette_marker", [] { return Pcx([](PcxRecipe& r) { r.palette = false; }); },
     Expect::Null},
    {"pcx1_four_planes",
     [] {
       return Pcx([](PcxRecipe& r) {
         // One bit per pixel in four planes, with no palette marker.
         r.version = 3, r.bits = 1, r.planes = 4, r.palette = false;
         r.bytesPerLine = 1;
       });
     },
     Expect::Null},
    {"pcx1_width_beyond_bytes_per_line",
     [] {
       return Pcx([](PcxRecipe& r) {
         // xMax 8 means 9 pixels, which at 1 bit need 2 bytes per line, but `bytesPerLine` is 1.
         r.version = 3, r.bits = 1, r.palette = false, r.xMax = 8, r.bytesPerLine = 1;
       });
     },
     Expect::Null},
  };
}
