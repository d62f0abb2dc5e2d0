#include "picture/png_in_icon.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/budget.h"
#include "picture/premultiplied_pixel.h"
#include "picture/row_filler.h"

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// What a decode holds. It lives on the heap and the decoding function keeps
// only a pointer to it, so that libpng's longjmp back to that function leaves
// nothing behind whose value is unknown.
struct PngRead {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<unsigned char> pixels;  // B, G, R, A straight from libpng
  std::vector<png_bytep> rows;
  int width = 0, height = 0;

  ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
  if (length > read->size - read->pos) png_error(png, "truncated");
  std::memcpy(out, read->data + read->pos, length);
  read->pos += length;
}

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

// Reads the whole picture into read->pixels; false on any error.
bool ReadPixels(PngRead* read) {
  read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
  if (read->png == nullptr) return false;
  read->info = png_create_info_struct(read->png);
  if (read->info == nullptr) return false;
  if (setjmp(png_jmpbuf(read->png))) return false;

  png_set_read_fn(read->png, read, ReadBytes);
  png_set_user_limits(read->png, kMaxPicturePixels, kMaxPicturePixels);
  png_read_info(read->png, read->info);
  const png_uint_32 width = png_get_image_width(read->png, read->info);
  const png_uint_32 height = png_get_image_height(read->png, read->info);
  if (!WithinPixelBudget(width, height)) return false;
  read->width = int(width);
  read->height = int(height);

  png_set_expand(read->png);  // palette and low grey depths to 8 bits, tRNS to alpha
  png_set_scale_16(read->png);
  png_set_gray_to_rgb(read->png);
  png_set_bgr(read->png);
  png_set_filler(read->png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(read->png);
  png_read_update_info(read->png, read->info);
  if (png_get_rowbytes(read->png, read->info) != std::size_t{width} * 4) return false;

  read->pixels.resize(std::size_t{width} * height * 4);
  read->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    read->rows[y] = read->pixels.data() + std::size_t{y} * width * 4;
  png_read_image(read->png, read->rows.data());
  return true;
}

}  // namespace

bool IsPng(const unsigned char* data, std::size_t size) {
  return data != nullptr && size >= sizeof kSignature &&
         std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

Image DecodePngInIcon(const unsigned char* data, std::size_t size) {
  if (!IsPng(data, size)) return {};
  auto read = std::make_unique<PngRead>();
  read->data = data;
  read->size = size;
  if (!ReadPixels(read.get())) return {};
  const int width = read->width;
  return FillImageRows(width, read->height, false, [&](int row, std::uint32_t* out) {
    const unsigned char* in = read->rows[std::size_t(row)];
    for (int x = 0; x < width; ++x, in += 4)
      out[x] = PremultipliedPixel(in[3], in[2], in[1], in[0]);
    return true;
  });
}
