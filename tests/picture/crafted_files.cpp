#include "tests/picture/crafted_files.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "picture/pixel.h"

namespace {

ByteVector Cut(ByteVector bytes, std::size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

ByteVector Fixture(const char* name) { return ReadFixture(name); }

ByteVector JpegSized(unsigned width, unsigned height) {
  ByteVector bytes = Fixture("still.jpg");
  for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] >= 0xC0 && bytes[i + 1] <= 0xC2) {
      bytes[i + 5] = height >> 8, bytes[i + 6] = height & 0xFF;
      bytes[i + 7] = width >> 8, bytes[i + 8] = width & 0xFF;
      break;
    }
  return bytes;
}

ByteVector BmpSized(long width, long height) {
  ByteVector bytes = Fixture("still.bmp");
  PutDword(bytes, 18, static_cast<unsigned long>(width));
  PutDword(bytes, 22, static_cast<unsigned long>(height));
  return bytes;
}

ByteVector GifScreenSized(unsigned width, unsigned height) {
  ByteVector bytes = Fixture("still.gif");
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
  gif.bytes[gif.codeSizeOffsets[std::size_t(brokenImage)]] = codeSize;
  return gif.bytes;
}

ByteVector GifImageSized(unsigned width, unsigned height) {
  BuiltGif gif = SmallAnimation(1);
  const std::size_t code = gif.codeSizeOffsets[0];  // the descriptor's 10 bytes precede it
  PutWord(gif.bytes, code - 5, width);
  PutWord(gif.bytes, code - 3, height);
  return gif.bytes;
}

ByteVector GifCutInImage(int images, int cutImage) {
  BuiltGif gif = SmallAnimation(images);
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
  bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + 6);
  return bytes;
}

PcxRecipe SmallPcx() {
  PcxRecipe recipe;
  recipe.xMax = 3;
  recipe.yMax = 1;
  recipe.bytesPerLine = 4;
  recipe.rle = {0xC8, 5};  // both lines, one run
  return recipe;
}

ByteVector Pcx(const std::function<void(PcxRecipe&)>& change) {
  PcxRecipe recipe = SmallPcx();
  change(recipe);
  return BuildPcx(recipe);
}

// The icon's first bitmap header: its offset is in the first directory entry.
ByteVector IcoWithBitmapHeader(const std::function<void(ByteVector&, std::size_t)>& change) {
  ByteVector bytes = Fixture("still.ico");
  const std::size_t header = bytes[18] | (bytes[19] << 8) | (bytes[20] << 16);
  change(bytes, header);
  return bytes;
}

}  // namespace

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
    {"bmp_truncated_pixels", [] { return Cut(Fixture("still.bmp"), 100); }, Expect::Either},
    {"bmp_huge", [] { return BmpSized(60000, 60000); }, Expect::Null},
    {"bmp_height_int_min", [] { return BmpSized(16, INT_MIN); }, Expect::Null},
    {"bmp_zero_size", [] { return BmpSized(0, 0); }, Expect::Null},
    // ICO and CUR
    {"ico_truncated", [] { return Cut(Fixture("still.ico"), 30); }, Expect::Null},
    {"cur_truncated", [] { return Cut(Fixture("still.cur"), 60); }, Expect::Null},
    {"ico_odd_height",
     [] { return IcoWithBitmapHeader([](ByteVector& b, std::size_t h) { PutDword(b, h + 8, 33); }); },
     Expect::Either},
    {"ico_huge_bitmap",
     [] {
       return IcoWithBitmapHeader([](ByteVector& b, std::size_t h) {
         PutDword(b, h + 4, 60000);
         PutDword(b, h + 8, 120000);
       });
     },
     Expect::Either},  // the reader goes by the directory's 16 x 16
    {"ico_many_entries", [] { auto b = Fixture("still.ico"); PutWord(b, 4, 0xFFFF); return b; },
     Expect::Either},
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
         r.version = 3, r.bits = 1, r.planes = 4, r.palette = false;
         r.bytesPerLine = 1;
       });
     },
     Expect::Null},
    {"pcx1_width_beyond_bytes_per_line",
     [] {
       return Pcx([](PcxRecipe& r) {
         r.version = 3, r.bits = 1, r.palette = false, r.xMax = 8, r.bytesPerLine = 1;
       });
     },
     Expect::Null},
  };
}
