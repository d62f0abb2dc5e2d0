#include "picture/jpeg_decoder.h"

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/budget.h"
#include "picture/pixel.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Everything one decode touches lives here, on the heap, so that nothing the
// decode changes is an automatic variable when a fatal error longjmps back.
struct JpegJob {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  bool allRowsRead = false;
  ImageBuffer image;
  std::vector<JSAMPLE> cmykRow;
};

JpegJob* JobOf(j_common_ptr cinfo) { return static_cast<JpegJob*>(cinfo->client_data); }

[[noreturn]] void Fail(j_common_ptr cinfo) { std::longjmp(JobOf(cinfo)->jump, 1); }

void Silent(j_common_ptr) {}

// Warnings are shown nowhere. Running out of data before the last row is a
// truncated file: no picture rather than a grey lower half.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF && !JobOf(cinfo)->allRowsRead)
    Fail(cinfo);
}

// A progressive file may repeat scans without end; each costs a pass over all
// coefficients. Real files have a handful.
void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
    Fail(cinfo);
}

// The output picture. Every pixel of a photograph is written, so on Linux its
// pages are mapped in one call rather than faulted in one at a time as the
// rows arrive; that takes about a tenth off a 12-megapixel decode.
#ifdef __linux__
ImageBuffer AllocateImage(int width, int height) {
  const std::ptrdiff_t stride = std::ptrdiff_t{width} * 4;
  const std::size_t length = std::size_t(stride) * std::size_t(height);
  void* pixels = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (pixels == MAP_FAILED) return {};
  std::shared_ptr<void> owner(pixels, [length](void* mapped) { munmap(mapped, length); });
  return ImageBuffer::Adopt(std::move(owner), static_cast<std::uint32_t*>(pixels), width, height,
                      stride);
}
#else
ImageBuffer AllocateImage(int width, int height) { return ImageBuffer::Allocate(width, height); }
#endif

// The byte order of a native 0xAARRGGBB pixel in memory.
constexpr J_COLOR_SPACE kOutputSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Adobe writes CMYK inverted (0 = full ink); others write it plainly.
void CmykToArgb(const JSAMPLE* in, std::uint32_t* out, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, in += 4) {
    unsigned c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[x] = OpaquePixel(c * k / 255, m * k / 255, y * k / 255);
  }
}

bool Run(JpegJob* job, const unsigned char* data, std::size_t size) {
  j_decompress_ptr cinfo = &job->cinfo;
  if (setjmp(job->jump)) return false;

  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxJpegWorkBytes;
  cinfo->progress = &job->progress;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!WithinPixelBudget(cinfo->image_width, cinfo->image_height)) return false;

  bool cmyk = false;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo->out_color_space = kOutputSpace;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      return false;
  }

  jpeg_start_decompress(cinfo);
  const JDIMENSION width = cinfo->output_width;
  const JDIMENSION height = cinfo->output_height;
  if (!WithinPixelBudget(width, height)) return false;
  job->image = AllocateImage(int(width), int(height));
  if (job->image.IsNull()) return false;
  if (cmyk) job->cmykRow.resize(std::size_t{width} * 4);

  ImageBuffer& image = job->image;
  const bool inverted = cinfo->saw_Adobe_marker;
  JSAMPROW rows[16];
  const int batch = std::clamp(cinfo->rec_outbuf_height, 1, 16);
  while (cinfo->output_scanline < height) {
    const JDIMENSION y = cinfo->output_scanline;
    if (cmyk) {
      rows[0] = job->cmykRow.data();
      if (jpeg_read_scanlines(cinfo, rows, 1) != 1) return false;
      CmykToArgb(job->cmykRow.data(), image.MutableRow(int(y)), width, inverted);
      continue;
    }
    const int n = int(std::min<JDIMENSION>(JDIMENSION(batch), height - y));
    for (int i = 0; i < n; ++i)
      rows[i] = reinterpret_cast<JSAMPROW>(image.MutableRow(int(y) + i));
    if (jpeg_read_scanlines(cinfo, rows, JDIMENSION(n)) == 0) return false;
  }
  job->allRowsRead = true;
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

Image DecodeJpeg(const unsigned char* data, std::size_t size) {
  if (data == nullptr || size == 0) return {};
  auto job = std::make_unique<JpegJob>();
  job->cinfo.client_data = job.get();
  job->cinfo.err = jpeg_std_error(&job->err);
  job->err.error_exit = Fail;
  job->err.output_message = Silent;
  job->err.emit_message = OnMessage;
  job->progress.progress_monitor = OnProgress;
  const bool ok = Run(job.get(), data, size);
  jpeg_destroy_decompress(&job->cinfo);
  if (!ok) return {};
  return std::move(job->image).Share();
}
