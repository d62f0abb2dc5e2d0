// DecodePicture: recognise the format by its first bytes, then hand the data to
// the decoder for that format and no other.
#include "picture/bmp_decoder.h"
#include "picture/gif_decoder.h"
#include "picture/ico_decoder.h"
#include "picture/jpeg_decoder.h"
#include "picture/pcx_decoder.h"
#include "picture/picture.h"
#include "picture/recognize.h"
#include "picture/still_picture.h"

std::unique_ptr<const Picture> DecodePicture(const unsigned char* data, std::size_t size) {
  switch (RecognizeFormat(data, size)) {
    case PictureFormat::Jpeg: return MakeStillPicture(DecodeJpeg(data, size));
    case PictureFormat::Bmp: return MakeStillPicture(DecodeBmp(data, size));
    case PictureFormat::Ico:
    case PictureFormat::Cur: return MakeStillPicture(DecodeIco(data, size));
    case PictureFormat::Gif: return DecodeGif(data, size);
    case PictureFormat::Pcx8:
    case PictureFormat::Pcx1: return MakeStillPicture(DecodePcx(data, size));
    case PictureFormat::None: break;
  }
  return nullptr;
}
