// A photograph-like JPEG made in memory for the decoding benchmarks: smooth
// gradients with fine noise, quality 90 with 4:2:0 sampling, so that the file
// is of a realistic size (a few MB for 12 megapixels). The same width and
// height give the same bytes on every platform.
#ifndef SHOW_VIEWER_BENCH_PICTURE_PHOTO_JPEG_H
#define SHOW_VIEWER_BENCH_PICTURE_PHOTO_JPEG_H

#include <vector>

std::vector<unsigned char> PhotoJpeg(int width, int height);

#endif
