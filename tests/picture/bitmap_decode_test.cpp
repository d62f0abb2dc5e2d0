// Bitmaps, icons and cursors built byte by byte (bitmap_builder.h) in every
// header version, depth, compression, row order and mask case, decoded through
// DecodePicture and checked pixel by pixel against values worked out by hand:
// premultiplied 0xAARRGGBB, top row first.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "picture/pixel.h"
#include "picture/premultiplied_pixel.h"
#include "tests/picture/bitmap_builder.h"
#include "tests/picture/picture_test_support.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

constexpr std::uint32_t kRed = OpaquePixel(255, 0, 0), kGreen = OpaquePixel(0, 255, 0),
                        kBlue = OpaquePixel(0, 0, 255), kWhite = OpaquePixel(255, 255, 255),
                        kBlack = OpaquePixel(0, 0, 0), kClear = 0;
// Palette entries, 0xRRGGBB.
constexpr std::uint32_t kPalette[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

constexpr std::uint32_t Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }
constexpr std::uint32_t Grey(unsigned level) { return OpaquePixel(level, level, level); }

struct BitmapCase {
  const char* name;
  std::function<ByteVector()> make;
  int width, height;
  Pixels expected;  // top row first
};

void PrintTo(const BitmapCase& c, std::ostream* out) { *out << c.name; }

DibRecipe Recipe(unsigned headerSize, long width, long height, unsigned bits, ByteVector pixels) {
  DibRecipe r;
  r.headerSize = headerSize;
  r.width = width;
  r.height = height;
  r.bitCount = bits;
  r.pixels = std::move(pixels);
  return r;
}

DibRecipe WithPalette(DibRecipe r, std::vector<std::uint32_t> palette, std::uint32_t used = 0) {
  r.palette = std::move(palette);
  r.colorsUsed = used;
  return r;
}

DibRecipe WithMasks(DibRecipe r, unsigned compression, std::vector<std::uint32_t> masks) {
  r.compression = compression;
  r.masks = std::move(masks);
  return r;
}

std::vector<std::uint32_t> GreyPalette16() {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < 16; ++i) palette.push_back(i * 17 * 0x010101u);
  return palette;
}

// An icon's image: the colour rows (stored height doubled) and the mask rows.
ByteVector IconImage(DibRecipe r, const std::vector<std::vector<std::uint32_t>>& maskRows) {
  r.height *= 2;
  r.mask = Rows(maskRows, 1);
  return BuildDib(r);
}

ByteVector Rle(unsigned compression, long width, long height, ByteVector stream) {
  DibRecipe r = WithPalette(
      Recipe(kInfoHeader, width, height, compression == kBiRle8 ? 8 : 4, std::move(stream)),
      {kPalette[0], kPalette[1], kPalette[2], kPalette[3]}, 4);
  r.compression = compression;
  return BuildBmp(r);
}

const std::vector<BitmapCase>& Cases() {
  static const std::vector<BitmapCase> cases = {
      // Header versions with palettes, rows stored bottom first.
      {"core_1bit",
       [] {
         return BuildBmp(WithPalette(Recipe(kCoreHeader, 3, 2, 1, Rows({{1, 0, 1}, {0, 0, 1}}, 1)),
                                     {0xFF0000, 0x0000FF}));
       },
       3,
       2,
       {kRed, kRed, kBlue, kBlue, kRed, kBlue}},
      {"os2_16_byte_header_4bit",
       [] {
         return BuildBmp(
             WithPalette(Recipe(16, 3, 2, 4, Rows({{15, 0, 7}, {1, 2, 3}}, 4)), GreyPalette16()));
       },
       3,
       2,
       {Grey(17), Grey(34), Grey(51), Grey(255), Grey(0), Grey(119)}},
      {"os2_64_byte_header_8bit",
       [] {
         return BuildBmp(WithPalette(Recipe(64, 2, 2, 8, Rows({{0, 1}, {2, 2}}, 8)),
                                     {0xFF0000, 0x00FF00, 0x0000FF}, 3));
       },
       2,
       2,
       {kBlue, kBlue, kRed, kGreen}},
      {"info_2bit",
       [] {
         return BuildBmp(WithPalette(Recipe(kInfoHeader, 5, 1, 2, Rows({{0, 1, 2, 3, 1}}, 2)),
                                     {kPalette[0], kPalette[1], kPalette[2], kPalette[3]}));
       },
       5,
       1,
       {kRed, kGreen, kBlue, kWhite, kGreen}},
      // An index beyond the palette's entries is opaque black.
      {"info_8bit_index_beyond_colours_used",
       [] {
         return BuildBmp(WithPalette(Recipe(kInfoHeader, 3, 1, 8, Rows({{1, 0, 200}}, 8)),
                                     {0xFF0000, 0x00FF00}, 2));
       },
       3,
       1,
       {kGreen, kRed, kBlack}},
      {"info_1bit_one_colour",
       [] {
         return BuildBmp(
             WithPalette(Recipe(kInfoHeader, 2, 1, 1, Rows({{0, 1}}, 1)), {0xFF0000}, 1));
       },
       2,
       1,
       {kRed, kBlack}},
      // The core header cannot say how many colours it has: the palette ends
      // where the pixels begin.
      {"core_8bit_palette_ends_at_pixels",
       [] {
         return BuildBmp(
             WithPalette(Recipe(kCoreHeader, 3, 1, 8, Rows({{0, 1, 2}}, 8)), {0x0000FF, 0xFFFFFF}));
       },
       3,
       1,
       {kBlue, kWhite, kBlack}},
      // A colour count beyond what the depth allows reads only what it allows.
      {"info_1bit_colours_used_beyond_depth",
       [] {
         return BuildBmp(WithPalette(Recipe(kInfoHeader, 2, 1, 1, Rows({{1, 0}}, 1)),
                                     {0xFF0000, 0x00FF00, 0x0000FF}, 3));
       },
       2,
       1,
       {kGreen, kRed}},
      // Extra bytes between the palette and the pixels are skipped.
      {"info_8bit_gap_before_pixels",
       [] {
         DibRecipe r = WithPalette(Recipe(kInfoHeader, 2, 1, 8, {}), {0xFF0000, 0x00FF00}, 2);
         r.palette.push_back(0x123456);  // not an entry: the header says 2 colours
         r.pixels = Rows({{1, 0}}, 8);
         return BuildBmp(r);
       },
       2,
       1,
       {kGreen, kRed}},
      // A pixel offset of 0: the pixels follow the colour table the header
      // describes (2 entries here), or the masks.
      {"info_8bit_pixel_offset_0",
       [] {
         ByteVector bytes = BuildBmp(WithPalette(Recipe(kInfoHeader, 3, 1, 8, Rows({{1, 0, 1}}, 8)),
                                                 {0xFF0000, 0x00FF00}, 2));
         PutDword(bytes, 10, 0);
         return bytes;
       },
       3,
       1,
       {kGreen, kRed, kGreen}},
      {"bitfields_16bit_pixel_offset_0",
       [] {
         ByteVector bytes =
             BuildBmp(WithMasks(Recipe(kInfoHeader, 2, 1, 16, Rows({{0xF800, 0x001F}}, 16)),
                                kBiBitfields, {0xF800, 0x07E0, 0x001F}));
         PutDword(bytes, 10, 0);
         return bytes;
       },
       2,
       1,
       {kRed, kBlue}},
      // Direct colour.
      {"info_24bit_bottom_up",
       [] {
         return BuildBmp(
             Recipe(kInfoHeader, 3, 2, 24,
                    Rows({{0x112233, 0x445566, 0x778899}, {0xAABBCC, 0xDDEEFF, 0x000001}}, 24)));
       },
       3,
       2,
       {Opaque(0xAABBCC), Opaque(0xDDEEFF), Opaque(0x000001), Opaque(0x112233), Opaque(0x445566),
        Opaque(0x778899)}},
      {"info_24bit_top_down",
       [] {
         return BuildBmp(
             Recipe(kInfoHeader, 3, -2, 24,
                    Rows({{0x112233, 0x445566, 0x778899}, {0xAABBCC, 0xDDEEFF, 0x000001}}, 24)));
       },
       3,
       2,
       {Opaque(0x112233), Opaque(0x445566), Opaque(0x778899), Opaque(0xAABBCC), Opaque(0xDDEEFF),
        Opaque(0x000001)}},
      {"info_8bit_top_down",
       [] {
         return BuildBmp(WithPalette(Recipe(kInfoHeader, 2, -2, 8, Rows({{0, 1}, {2, 3}}, 8)),
                                     {kPalette[0], kPalette[1], kPalette[2], kPalette[3]}, 4));
       },
       2,
       2,
       {kRed, kGreen, kBlue, kWhite}},
      // 5-5-5: a full 5-bit channel is 255, 1 is round(255 / 31) = 8; the
      // top bit is not used.
      {"info_16bit_555",
       [] {
         return BuildBmp(
             Recipe(kInfoHeader, 4, 1, 16, Rows({{0x7FFF, 0x7C00, 0x0001, 0x83E0}}, 16)));
       },
       4,
       1,
       {kWhite, kRed, OpaquePixel(0, 0, 8), kGreen}},
      // 5-6-5: green 1 of 63 is round(255 / 63) = 4, blue 16 of 31 is
      // round(131.6) = 132.
      {"bitfields_16bit_565",
       [] {
         return BuildBmp(
             WithMasks(Recipe(kInfoHeader, 4, 1, 16, Rows({{0xF800, 0x0020, 0x0010, 0xFFFF}}, 16)),
                       kBiBitfields, {0xF800, 0x07E0, 0x001F}));
       },
       4,
       1,
       {kRed, OpaquePixel(0, 4, 0), OpaquePixel(0, 0, 132), kWhite}},
      // V2: 4-4-4 masks in the header; bits outside every mask are ignored.
      {"v2_bitfields_16bit_444",
       [] {
         return BuildBmp(
             WithMasks(Recipe(kV2Header, 4, 1, 16, Rows({{0x0F00, 0x0080, 0x0001, 0xF000}}, 16)),
                       kBiBitfields, {0x0F00, 0x00F0, 0x000F}));
       },
       4,
       1,
       {kRed, OpaquePixel(0, 136, 0), OpaquePixel(0, 0, 17), kBlack}},
      // V3: the header's alpha mask. Alpha 8 of 15 is 136; red 255 at alpha
      // 136 is premultiplied to 136.
      {"v3_bitfields_16bit_4444_alpha",
       [] {
         return BuildBmp(
             WithMasks(Recipe(kV3Header, 4, 1, 16, Rows({{0xFF00, 0x8F00, 0x0FFF, 0xF0F0}}, 16)),
                       kBiBitfields, {0x0F00, 0x00F0, 0x000F, 0xF000}));
       },
       4,
       1,
       {kRed, 0x88880000u, kClear, kGreen}},
      // Masks wider than 16 bits are trimmed to them: red keeps 0xF800, and
      // the alpha mask, all above bit 15, is no alpha at all.
      {"v3_bitfields_16bit_masks_trimmed",
       [] {
         return BuildBmp(
             WithMasks(Recipe(kV3Header, 4, 1, 16, Rows({{0xF800, 0x07E0, 0x001F, 0xFFFF}}, 16)),
                       kBiBitfields, {0x00FFF800, 0x07E0, 0x001F, 0xFF000000u}));
       },
       4,
       1,
       {kRed, kGreen, kBlue, kWhite}},
      // Masks of 10 bits and 2 bits of alpha: green 512 of 1023 is
      // round(127.6) = 128; alpha 1 of 3 is 85.
      {"alphabitfields_32bit_10_10_10_2",
       [] {
         return BuildBmp(
             WithMasks(Recipe(kInfoHeader, 4, 1, 32,
                              Rows({{0xC0000000u | 0x3FFu << 20, 0xC0000000u | 512u << 10,
                                     0x40000000u | 0x3FF, 0x3FFFFFFFu}},
                                   32)),
                       kBiAlphaBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}));
       },
       4,
       1,
       {kRed, OpaquePixel(0, 128, 0), 0x55000055u, kClear}},
      {"v4_bitfields_32bit_alpha",
       [] {
         return BuildBmp(
             WithMasks(Recipe(kV4Header, 2, 1, 32, Rows({{0x80FF0000u, 0xFF00FF00u}}, 32)),
                       kBiBitfields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}));
       },
       2,
       1,
       {0x80800000u, kGreen}},
      // Red in the low byte, blue in the third.
      {"v4_bitfields_32bit_rgbx_order",
       [] {
         return BuildBmp(
             WithMasks(Recipe(kV4Header, 2, 1, 32, Rows({{0x00332211, 0xFF0000FFu}}, 32)),
                       kBiBitfields, {0xFF, 0xFF00, 0xFF0000, 0}));
       },
       2,
       1,
       {OpaquePixel(0x11, 0x22, 0x33), kRed}},
      // 32 bits without masks: the fourth byte is not read, in every header
      // version; a V4 or V5 header's masks count only with BI_BITFIELDS.
      {"info_rgb_32bit_fourth_byte_ignored",
       [] {
         return BuildBmp(
             Recipe(kInfoHeader, 3, 1, 32, Rows({{0x40FFFFFFu, 0x80123456u, 0x01000000u}}, 32)));
       },
       3,
       1,
       {kWhite, Opaque(0x123456), kBlack}},
      {"v5_rgb_32bit_fourth_byte_ignored",
       [] {
         return BuildBmp(Recipe(kV5Header, 2, 1, 32, Rows({{0x40FFFFFFu, 0xFF123456u}}, 32)));
       },
       2,
       1,
       {kWhite, Opaque(0x123456)}},
      {"v4_rgb_32bit_header_masks_ignored",
       [] {
         return BuildBmp(
             WithMasks(Recipe(kV4Header, 2, 1, 32, Rows({{0x80FF0000u, 0x0000FF00u}}, 32)), kBiRgb,
                       {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}));
       },
       2,
       1,
       {kRed, kGreen}},
      {"info_rgb_32bit_zero_alpha_is_opaque",
       [] {
         return BuildBmp(Recipe(kInfoHeader, 2, 1, 32, Rows({{0x00123456, 0x00FFFFFF}}, 32)));
       },
       2,
       1,
       {Opaque(0x123456), kWhite}},
      {"v5_bitfields_32bit_zero_alpha_is_opaque",
       [] {
         return BuildBmp(
             WithMasks(Recipe(kV5Header, 2, 1, 32, Rows({{0x00123456, 0x000000FF}}, 32)),
                       kBiBitfields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}));
       },
       2,
       1,
       {Opaque(0x123456), kBlue}},
      // RLE8, bottom row first: a run of 3 greens and end of line; an absolute
      // block of 3 (padded) and a delta one row up; a run of one red at x 3
      // and end of bitmap. What no code covers is transparent.
      {"rle8_runs_absolute_delta",
       [] {
         return Rle(kBiRle8, 4, 3, {3, 1, 0, 0, 0, 3, 2, 3, 2, 0, 0, 2, 0, 1, 1, 0, 0, 1});
       },
       4,
       3,
       {kClear, kClear, kClear, kRed, kBlue, kWhite, kBlue, kClear, kGreen, kGreen, kGreen,
        kClear}},
      {"rle8_end_of_bitmap_early",
       [] {
         return Rle(kBiRle8, 2, 2, {2, 1, 0, 1});
       },
       2,
       2,
       {kClear, kClear, kGreen, kGreen}},
      // A delta one right and one up, a white pixel, then a delta below the
      // last row, which ends the picture.
      {"rle8_delta_over_rows",
       [] {
         return Rle(kBiRle8, 2, 3, {0, 2, 1, 1, 1, 3, 0, 2, 0, 5});
       },
       2,
       3,
       {kClear, kClear, kClear, kWhite, kClear, kClear}},
      // RLE4: a run alternates its two nibbles; an absolute block of 3 takes
      // two bytes; the data may end after the last row's end of line.
      {"rle4_runs_absolute",
       [] {
         return Rle(kBiRle4, 5, 2, {5, 0x12, 0, 0, 0, 3, 0x30, 0x10, 0, 0});
       },
       5,
       2,
       {kWhite, kRed, kGreen, kClear, kClear, kGreen, kBlue, kGreen, kBlue, kGreen}},
      {"rle4_absolute_odd_padded",
       [] {
         return Rle(kBiRle4, 5, 1, {0, 5, 0x30, 0x12, 0x30, 0, 0, 1});
       },
       5,
       1,
       {kWhite, kRed, kGreen, kBlue, kWhite}},
      // Runs past the end of their row are cut there, and the codes after
      // them still count. RLE8, 3 wide, bottom row first: a run of 5 greens
      // (3 shown), a run of 2 reds (none shown), end of line; an absolute
      // block of 5 (blue, white, blue shown; padded to 6 bytes), end of bitmap.
      {"rle8_runs_past_row_cut",
       [] {
         return Rle(kBiRle8, 3, 2, {5, 1, 2, 0, 0, 0, 0, 5, 2, 3, 2, 0, 0, 0, 0, 1});
       },
       3,
       2,
       {kBlue, kWhite, kBlue, kGreen, kGreen, kGreen}},
      // RLE4: a run of 5 of 1 and 2 (3 shown), end of line; an absolute block
      // of 5 indices 3, 0, 1, 2, 3 (3 shown; 3 bytes padded to 4), end of
      // bitmap.
      {"rle4_runs_past_row_cut",
       [] {
         return Rle(kBiRle4, 3, 2, {5, 0x12, 0, 0, 0, 5, 0x30, 0x12, 0x30, 0, 0, 1});
       },
       3,
       2,
       {kWhite, kRed, kGreen, kGreen, kBlue, kGreen}},
      // Icons and cursors: the AND mask makes bits of 1 transparent.
      {"ico_1bit_mask",
       [] {
         return BuildIcon(
             {IconImage(WithPalette(Recipe(kInfoHeader, 2, 2, 1, Rows({{0, 1}, {1, 1}}, 1)),
                                    {0xFF0000, 0x0000FF}),
                        {{0, 1}, {0, 0}})});
       },
       2,
       2,
       {kBlue, kBlue, kRed, kClear}},
      {"ico_4bit_mask",
       [] {
         return BuildIcon({IconImage(
             WithPalette(Recipe(kInfoHeader, 3, 1, 4, Rows({{15, 1, 0}}, 4)), GreyPalette16()),
             {{1, 0, 0}})});
       },
       3,
       1,
       {kClear, Grey(17), Grey(0)}},
      {"ico_8bit_mask",
       [] {
         return BuildIcon(
             {IconImage(WithPalette(Recipe(kInfoHeader, 2, 1, 8, Rows({{3, 2}}, 8)),
                                    {kPalette[0], kPalette[1], kPalette[2], kPalette[3]}, 4),
                        {{0, 1}})});
       },
       2,
       1,
       {kWhite, kClear}},
      {"ico_16bit_mask",
       [] {
         return BuildIcon(
             {IconImage(Recipe(kInfoHeader, 2, 1, 16, Rows({{0x7C00, 0x001F}}, 16)), {{1, 0}})});
       },
       2,
       1,
       {kClear, kBlue}},
      {"ico_24bit_mask",
       [] {
         return BuildIcon({IconImage(
             Recipe(kInfoHeader, 2, 2, 24, Rows({{0xFFFFFF, 0x123456}, {0x654321, 0xFFFFFF}}, 24)),
             {{1, 0}, {0, 1}})});
       },
       2,
       2,
       {Opaque(0x654321), kClear, kClear, Opaque(0x123456)}},
      {"cur_24bit_mask",
       [] {
         return BuildIcon({IconImage(Recipe(kInfoHeader, 2, 2, 24,
                                            Rows({{0xFFFFFF, 0x123456}, {0x654321, 0xFFFFFF}}, 24)),
                                     {{1, 0}, {0, 1}})},
                          2);
       },
       2,
       2,
       {Opaque(0x654321), kClear, kClear, Opaque(0x123456)}},
      // 32 bits: the alpha channel, the mask not used.
      {"ico_32bit_alpha",
       [] {
         return BuildIcon({IconImage(
             Recipe(kInfoHeader, 2, 1, 32, Rows({{0x80FF0000u, 0xFF0000FFu}}, 32)), {{1, 1}})});
       },
       2,
       1,
       {0x80800000u, kBlue}},
      {"cur_32bit_zero_alpha_uses_mask",
       [] {
         return BuildIcon(
             {IconImage(Recipe(kInfoHeader, 2, 1, 32, Rows({{0xFF0000, 0x0000FF}}, 32)), {{0, 1}})},
             2);
       },
       2,
       1,
       {kRed, kClear}},
      // A 32-bit icon without alpha needs no mask when it has alpha.
      {"ico_32bit_alpha_without_mask",
       [] {
         DibRecipe r = Recipe(kInfoHeader, 1, 2, 32, Rows({{0xFF00FF00u}}, 32));
         return BuildIcon({BuildDib(r)});
       },
       1,
       1,
       {kGreen}},
      // A V5 header in an icon: the fourth byte of 32 bits without masks is
      // alpha there too.
      {"ico_v5_rgb_32bit_alpha",
       [] {
         return BuildIcon({IconImage(
             Recipe(kV5Header, 2, 1, 32, Rows({{0x80FF0000u, 0xFF0000FFu}}, 32)), {{1, 1}})});
       },
       2,
       1,
       {0x80800000u, kBlue}},
      // A colour count between 2^bits and 256 is the palette's length: the
      // pixels follow its 18 entries, of which 16 are used.
      {"ico_4bit_colour_count_beyond_depth",
       [] {
         std::vector<std::uint32_t> palette = GreyPalette16();
         palette.insert(palette.end(), {0x123456, 0x654321});
         return BuildIcon({IconImage(
             WithPalette(Recipe(kInfoHeader, 3, 1, 4, Rows({{15, 1, 0}}, 4)), palette, 18),
             {{0, 0, 1}})});
       },
       3,
       1,
       {kWhite, Grey(17), kClear}},
      // A cursor whose directory entry counts only the header's 40 bytes: the
      // image is read as far as the file holds it.
      {"cur_entry_declares_fewer_bytes",
       [] {
         ByteVector bytes =
             BuildIcon({IconImage(Recipe(kInfoHeader, 2, 2, 24,
                                         Rows({{0xFFFFFF, 0x123456}, {0x654321, 0xFFFFFF}}, 24)),
                                  {{1, 0}, {0, 1}})},
                       2);
         PutDword(bytes, 14, 40);
         return bytes;
       },
       2,
       2,
       {Opaque(0x654321), kClear, kClear, Opaque(0x123456)}},
      {"ico_png_entry_declares_fewer_bytes",
       [] {
         ByteVector bytes = BuildIcon({BuildPng(1, 1, {0xFF0000FFu})});
         PutDword(bytes, 14, 8);
         return bytes;
       },
       1,
       1,
       {kBlue}},
      {"ico_png",
       [] {
         return BuildIcon({BuildPng(2, 2, {0xFFFF0000u, 0x800000FFu, 0x00123456u, 0xFF00FF00u})});
       },
       2,
       2,
       {kRed, 0x80000080u, kClear, kGreen}},
      {"cur_png", [] { return BuildIcon({BuildPng(1, 1, {0xFF0000FFu})}, 2); }, 1, 1, {kBlue}},
      // PNG's other colour types and depths: 16-bit grey scaled to 8 bits
      // (0x8080 is 128), a palette with a transparency chunk, grey with alpha,
      // and an interlaced picture.
      {"ico_png_grey_16bit",
       [] {
         PngRecipe r;
         r.width = 3, r.colourType = 0, r.bitDepth = 16;
         r.rows = {0, 0, 0xFF, 0xFF, 0x80, 0x80};
         return BuildIcon({BuildPng(r)});
       },
       3,
       1,
       {kBlack, kWhite, Grey(128)}},
      {"ico_png_palette_transparency",
       [] {
         PngRecipe r;
         r.width = 3, r.colourType = 3, r.bitDepth = 2;
         r.palette = {0xFF0000, 0x0000FF, 0x00FF00};
         r.transparency = {0xFF, 0x80};
         r.rows = {0x18};  // indices 0, 1, 2
         return BuildIcon({BuildPng(r)});
       },
       3,
       1,
       {kRed, 0x80000080u, kGreen}},
      {"ico_png_grey_alpha",
       [] {
         PngRecipe r;
         r.width = 2, r.colourType = 4;
         r.rows = {0xFF, 0x80, 0x10, 0};
         return BuildIcon({BuildPng(r)});
       },
       2,
       1,
       {0x80808080u, kClear}},
      {"ico_png_interlaced",
       [] {
         PngRecipe r;
         r.width = 3, r.height = 3, r.colourType = 2, r.interlace = true;
         for (int i = 0; i < 9; ++i)
           r.rows.insert(r.rows.end(), {static_cast<unsigned char>(i * 30), 0, 7});
         return BuildIcon({BuildPng(r)});
       },
       3,
       3,
       {OpaquePixel(0, 0, 7), OpaquePixel(30, 0, 7), OpaquePixel(60, 0, 7), OpaquePixel(90, 0, 7),
        OpaquePixel(120, 0, 7), OpaquePixel(150, 0, 7), OpaquePixel(180, 0, 7),
        OpaquePixel(210, 0, 7), OpaquePixel(240, 0, 7)}},
      // Only the first image of the directory is shown.
      {"ico_first_image_is_shown",
       [] {
         return BuildIcon({IconImage(Recipe(kInfoHeader, 1, 1, 24, Rows({{0xFF0000}}, 24)), {{0}}),
                           BuildPng(2, 2, Pixels(4, 0xFF00FF00u))});
       },
       1,
       1,
       {kRed}},
      {"ico_png_after_bitmap_is_not_shown",
       [] {
         return BuildIcon(
             {BuildPng(1, 1, {0xFF0000FFu}),
              IconImage(Recipe(kInfoHeader, 1, 1, 24, Rows({{0xFF0000}}, 24)), {{0}})});
       },
       1,
       1,
       {kBlue}},
  };
  return cases;
}

std::string Hex(std::uint32_t pixel) {
  std::ostringstream out;
  out << std::hex << std::setw(8) << std::setfill('0') << pixel;
  return out.str();
}

class BitmapDecodeTest : public testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapDecodeTest, PixelsAsWorkedOut) {
  const BitmapCase& c = GetParam();
  const ByteVector bytes = c.make();
  auto picture = DecodePicture(bytes.data(), bytes.size());
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Size(), (PictureSize{c.width, c.height}));
  EXPECT_FALSE(picture->IsAnimated());
  const Image image = picture->Frames()->Current().Copy();
  ASSERT_EQ(c.expected.size(), std::size_t(c.width) * std::size_t(c.height));
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      EXPECT_EQ(Hex(PixelAt(image, x, y)), Hex(c.expected[std::size_t(y * c.width + x)]))
          << "at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Built, BitmapDecodeTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Both forms of premultiplication give round(c * a / 255) for every channel
// value and alpha.
TEST(PremultipliedPixelTest, RoundsExactly) {
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned c = 0; c < 256; ++c) {
      const unsigned rounded = (c * a * 2 + 255) / 510;
      const std::uint32_t expected = a << 24 | rounded << 16 | rounded << 8 | rounded;
      ASSERT_EQ(PremultipliedPixel(a, c, c, c), expected) << c << " at alpha " << a;
      ASSERT_EQ(PremultipliedPixel(a << 24 | c << 16 | (255 - c) << 8 | c),
                a << 24 | rounded << 16 | (((255 - c) * a * 2 + 255) / 510) << 8 | rounded)
          << c << " at alpha " << a;
    }
}

}  // namespace
