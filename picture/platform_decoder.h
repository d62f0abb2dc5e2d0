// Decodes Windows bitmaps, icons and cursors with the platform's own image
// readers. The build links exactly one implementation: Qt's readers on Linux
// (qt/), the Windows Imaging Component on Windows (wic/). Each builds a static
// library and names it `picture::platform` (an ALIAS), which the picture core
// links.
//
// Every implementation keeps the same promises. The reader is told the format
// and never guesses it from the content, so a PNG inside an icon file or a
// mislabelled file is not decoded as something else. The size in the header is
// checked against the pixel budget (budget.h) before any pixel is read, and
// what the reader may allocate is capped. Broken, truncated or oversized data
// gives a null image; a decoded image has premultiplied ARGB pixels (image.h)
// and may be read from any thread.
#ifndef SHOW_VIEWER_PICTURE_PLATFORM_DECODER_H
#define SHOW_VIEWER_PICTURE_PLATFORM_DECODER_H

#include <cstddef>

#include "picture/image.h"

enum class PlatformPictureFormat { Bmp, Ico, Cur };

Image DecodePlatformPicture(const unsigned char* data, std::size_t size,
                            PlatformPictureFormat format);

#endif
