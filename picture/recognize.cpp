/*
 * Tests the leading bytes against a fixed row of signatures and returns the first that matches;
 * the signatures start with different bytes, except the two PCX ones, which differ in their fourth
 * byte.
 */
#include "picture/recognize.h"

#include <cstring>

#include "picture/byte_order.h"

PictureFormat RecognizeFormat(const unsigned char* data, std::size_t size) {
  // Six bytes cover the longest test: the GIF signatures and the image-count word at offset 4.
  if (data == nullptr || size < 6) return PictureFormat::None;
  const unsigned char* d = data;
  if (d[0] == 0xFF && d[1] == 0xD8) return PictureFormat::Jpeg;
  if (d[0] == 'B' && d[1] == 'M') return PictureFormat::Bmp;
  if (Word(d) == 0 && Word(d + 4) > 0) {
    if (Word(d + 2) == 1) return PictureFormat::Ico;
    if (Word(d + 2) == 2) return PictureFormat::Cur;
  }
  if (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0)
    return PictureFormat::Gif;
  if (d[0] == 0x0A && d[1] <= 5 && d[2] == 0x01 && d[3] == 0x08) return PictureFormat::Pcx8;
  if (d[0] == 0x0A && d[1] == 0x03 && d[2] == 0x01 && d[3] == 0x01) return PictureFormat::Pcx1;
  return PictureFormat::None;
}
