// Decodes Windows bitmaps, icons and cursors with Qt's own readers.
//
// The reader is always told the format and never guesses it from the content,
// so a PNG inside an icon file or a mislabelled file is not decoded as something
// else. The size in the header is checked against the pixel budget before any
// pixel is read, and Qt's allocation limit caps what the reader may allocate.
// Broken, truncated or oversized data gives a null image.
#ifndef SHOW_VIEWER_APP_PICTURE_QT_DECODER_H
#define SHOW_VIEWER_APP_PICTURE_QT_DECODER_H

#include <QImage>
#include <cstddef>

enum class QtPictureFormat { Bmp, Ico, Cur };

QImage DecodeWithQt(const unsigned char* data, std::size_t size, QtPictureFormat format);

#endif
