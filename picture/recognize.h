// Recognises a picture's format by its first bytes, and by nothing else.
//
// The table is fixed: JPEG (FF D8), BMP ("BM"), ICO and CUR (little-endian
// words 0 and 1 or 0 and 2, then an image count above 0), GIF ("GIF87a" or
// "GIF89a"), PCX with 8 bits per pixel (0A, a version of at most 5, 01, 08) and
// PCX with 1 bit per pixel (0A 03 01 01). Anything else, PNG included, and data
// shorter than 6 bytes is PictureFormat::None.
#ifndef SHOW_VIEWER_PICTURE_RECOGNIZE_H
#define SHOW_VIEWER_PICTURE_RECOGNIZE_H

#include <cstddef>

enum class PictureFormat { None, Jpeg, Bmp, Ico, Cur, Gif, Pcx8, Pcx1 };

PictureFormat RecognizeFormat(const unsigned char* data, std::size_t size);

#endif
