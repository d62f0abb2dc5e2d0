/*
 * Makes a photograph-like RGB JPEG in memory with libjpeg: each scanline gets horizontal, vertical
 * and diagonal gradients plus 4-bit noise from a fixed-seed generator. It is compressed at quality
 * 90 into a buffer that libjpeg allocates, and the result is copied into a vector.
 */
#include "bench/picture/photo_jpeg.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

std::vector<unsigned char> PhotoJpeg(int width, int height) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width) * 3);
  unsigned seed = 12345;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps, and the seed is fixed, so a given width and height always give
      // the same pixels; bits 16 to 19 make noise of 0 to 15.
      seed = seed * 1103515245 + 12345;
      const int noise = int((seed >> 16) & 15);
      row[std::size_t(x) * 3] = JSAMPLE((x * 255 / width + noise) & 255);
      row[std::size_t(x) * 3 + 1] = JSAMPLE((y * 255 / height + noise) & 255);
      row[std::size_t(x) * 3 + 2] = JSAMPLE(((x + y) / 16 + noise) & 255);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Copied out before the compressor is destroyed; jpeg_mem_dest allocated the buffer with malloc,
  // so it is released with std::free.
  std::vector<unsigned char> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}
