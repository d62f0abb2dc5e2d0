// Picture decoding figures, each against a reference measured in the same run:
//  (a) a 12-megapixel JPEG decoded to display pixels by DecodePicture, against
//      djpeg writing BMP and djpeg writing nothing, on the same file (the
//      target is at most 1.1 times djpeg's time);
//  (b) the resident memory an animated GIF of 500 frames of 400 x 400 adds
//      while a cursor walks all frames twice (the target is at most 30 MB);
//  (c) time and memory of files made to cost as much as the budgets allow, or
//      to claim more than they hold (the target is no picture, or the picture,
//      within 50 ms and 150 MB).
// The pictures are written at run time into a temporary folder.
// Usage: picture_bench [runs]
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/picture/photo_jpeg.h"
#include "picture/picture.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The photograph-like JPEG, written to a file for djpeg.
void WriteJpeg(const std::string& path, int width, int height) {
  const Bytes bytes = PhotoJpeg(width, height);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) std::exit(2);
}

int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Full frames of side x side: diagonal stripes that move one pixel a frame,
// or one colour all over (which LZW packs as tightly as it can).
Bytes MakeAnimation(int frames, int side, bool plain = false) {
  Bytes bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteToVector, &error);
  EGifSetGifVersion(gif, true);
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i)
    colours[std::size_t(i)] = {GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  EGifPutScreenDesc(gif, side, side, 8, 0, map);
  std::vector<GifPixelType> line(static_cast<std::size_t>(side));
  for (int f = 0; f < frames; ++f) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 4, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x)
        line[std::size_t(x)] = plain ? 0 : GifPixelType(((x + y + f) / 8) & 255);
      EGifPutLine(gif, line.data(), side);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return bytes;
}

Bytes ReadFile(const std::string& path) {
  Bytes bytes(std::filesystem::file_size(path));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

double ResidentMiB() {
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double BestOf(int runs, const auto& work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, Seconds(start));
  }
  return best;
}

int BenchJpeg(const std::filesystem::path& dir, int runs) {
  const std::string path = (dir / "photo.jpg").string();
  WriteJpeg(path, 4000, 3000);
  std::printf("(a) 12-megapixel JPEG, 4000 x 3000, %.1f MB; best of %d runs\n",
              double(std::filesystem::file_size(path)) / 1e6, runs);
  bool ok = true;
  const double ours = BestOf(runs, [&] {
    const Bytes bytes = ReadFile(path);
    auto picture = DecodePicture(bytes.data(), bytes.size());
    ok = ok && picture && picture->Size() == PictureSize{4000, 3000};
  });
  if (!ok) {
    std::printf("    DecodePicture failed\n");
    return 1;
  }
  const std::string bmp = "djpeg -bmp -outfile /dev/null '" + path + "'";
  const std::string none = "djpeg -outfile /dev/null '" + path + "'";
  if (std::system(none.c_str()) != 0) {
    std::printf("    djpeg is not available\n");
    return 1;
  }
  const double djpegBmp = BestOf(runs, [&] { (void)std::system(bmp.c_str()); });
  const double djpegNone = BestOf(runs, [&] { (void)std::system(none.c_str()); });
  std::printf("    DecodePicture (file to ARGB32 premultiplied)  %7.1f ms\n", ours * 1e3);
  std::printf("    djpeg -bmp -outfile /dev/null                 %7.1f ms  ratio %.2f\n",
              djpegBmp * 1e3, ours / djpegBmp);
  std::printf("    djpeg -outfile /dev/null (PPM)                %7.1f ms  ratio %.2f\n",
              djpegNone * 1e3, ours / djpegNone);
  std::printf("    target: ratio <= 1.10\n");
  return 0;
}

int BenchGif() {
  const double before = ResidentMiB();
  const Bytes bytes = MakeAnimation(500, 400);
  const auto decodeStart = Clock::now();
  auto picture = DecodePicture(bytes.data(), bytes.size());
  const double decode = Seconds(decodeStart);
  if (!picture || !picture->IsAnimated()) {
    std::printf("(b) the 500-frame GIF did not decode\n");
    return 1;
  }
  const double idle = ResidentMiB();
  double peak = idle;
  const auto start = Clock::now();
  {
    auto cursor = picture->Frames();
    for (int i = 0; i < 1000; ++i) {
      cursor->Advance();
      peak = std::max(peak, ResidentMiB());
    }
  }
  const double walk = Seconds(start);
  std::printf("(b) animated GIF, 500 frames of 400 x 400, %.1f MB encoded\n",
              double(bytes.size()) / 1e6);
  std::printf("    resident before the file: %.1f MiB, decoded and idle: %.1f MiB\n", before,
              idle);
  std::printf("    peak growth over idle while walking all frames twice: %.1f MiB "
              "(target <= 30 MB)\n", peak - idle);
  std::printf("    DecodePicture (one checking pass over all frames): %.0f ms; composing: %.2f ms "
              "per frame\n", decode * 1e3, walk * 1e3 / 1000);
  return 0;
}

double PeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void ReportHostile(const char* what, const Bytes& bytes) {
  const double peakBefore = PeakMiB();
  const auto start = Clock::now();
  auto picture = DecodePicture(bytes.data(), bytes.size());
  const double decode = Seconds(start);
  double advance = 0;
  if (picture) {
    auto cursor = picture->Frames();
    const auto step = Clock::now();
    cursor->Advance();
    advance = Seconds(step);
  }
  std::printf("    %-44s %6.1f KB  %-10s %6.1f ms", what, double(bytes.size()) / 1e3,
              picture ? "picture" : "no picture", decode * 1e3);
  if (picture && picture->IsAnimated()) std::printf(", next frame %5.1f ms", advance * 1e3);
  std::printf(", peak %.0f MiB (was %.0f)\n", PeakMiB(), peakBefore);
}

// A PCX of w x h in 8 bits whose lines are runs of 63 equal bytes.
Bytes MakePlainPcx(int width, int height) {
  Bytes bytes(128, 0);
  bytes[0] = 0x0A, bytes[1] = 5, bytes[2] = 1, bytes[3] = 8, bytes[65] = 1;
  bytes[8] = (width - 1) & 0xFF, bytes[9] = (width - 1) >> 8;
  bytes[10] = (height - 1) & 0xFF, bytes[11] = (height - 1) >> 8;
  bytes[66] = width & 0xFF, bytes[67] = width >> 8;
  for (long left = long(width) * height; left > 0; left -= 63) {
    bytes.push_back(GifByteType(0xC0 | std::min(63L, left)));
    bytes.push_back(7);
  }
  bytes.push_back(0x0C);
  bytes.resize(bytes.size() + 768, 128);
  return bytes;
}

int BenchHostile(const std::filesystem::path& dir) {
  std::printf("(c) files at or beyond the budgets\n");
  ReportHostile("GIF 2048 x 2048, 100 plain frames", MakeAnimation(100, 2048, true));
  ReportHostile("PCX 4096 x 4096 (the largest still), runs", MakePlainPcx(4096, 4096));
  ReportHostile("PCX 4097 x 4096 (beyond), runs", MakePlainPcx(4097, 4096));
  const std::string path = (dir / "big.jpg").string();
  WriteJpeg(path, 4096, 4096);
  const Bytes jpeg = ReadFile(path);
  ReportHostile("JPEG 4096 x 4096, whole", jpeg);
  ReportHostile("JPEG 4096 x 4096, first 2 KB only", Bytes(jpeg.begin(), jpeg.begin() + 2048));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("picture_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  int failed = BenchGif();  // first, while the process is small
  failed |= BenchJpeg(dir, runs);
  failed |= BenchHostile(dir);
  std::filesystem::remove_all(dir);
  return failed;
}
