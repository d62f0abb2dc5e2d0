// jpeg_decode_timing [runs]: decodes a 12-megapixel photograph-like JPEG made
// in memory with DecodePicture, as the picture box does, and prints the best
// time of `runs` (default 5) in milliseconds. Built for Linux and for Windows
// from the same source, so that bench/windows/run-bench can set the Windows
// build under Wine against the Linux build, on the same bytes, in one run.
// The clock runs inside the process: start-up (and Wine's) is left out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/picture/photo_jpeg.h"
#include "picture/picture.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::vector<unsigned char> jpeg = PhotoJpeg(4000, 3000);
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto picture = DecodePicture(jpeg.data(), jpeg.size());
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    if (!picture || !(picture->Size() == PictureSize{4000, 3000})) {
      std::fprintf(stderr, "jpeg_decode_timing: the picture did not decode\n");
      return 1;
    }
    best = std::min(best, elapsed.count());
  }
  std::printf("%.1f\n", best);
  return 0;
}
