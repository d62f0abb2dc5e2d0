// Decodes a JPEG (baseline or progressive; grey, YCbCr, RGB, CMYK or YCCK) with
// libjpeg from memory into a Format_ARGB32_Premultiplied image.
//
// Corrupt, truncated or oversized data (beyond the pixel budget, too many
// progressive scans, too much working memory) gives a null image; a fatal
// library error returns here instead of ending the process.
#ifndef SHOW_VIEWER_APP_PICTURE_JPEG_DECODER_H
#define SHOW_VIEWER_APP_PICTURE_JPEG_DECODER_H

#include <QImage>
#include <cstddef>

QImage DecodeJpeg(const unsigned char* data, std::size_t size);

#endif
