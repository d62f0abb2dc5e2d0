// Decodes a GIF (87a or 89a) into a Picture that keeps only the encoded bytes
// and a few numbers per image; its cursors compose the frames as they go.
//
// Budgets: the logical screen and each image at most kMaxGifPixels, images
// clipped to the screen, the first decoding pass bounded in total image area.
// Images after the first broken one are dropped (the ones before it play); a
// GIF whose first image does not decode gives nullptr. Each image's delay is
// its hundredths of a second times 10 ms, 0 giving 50 ms; a repeat count in the
// file is ignored, the cursor loops for ever.
#ifndef SHOW_VIEWER_PICTURE_GIF_DECODER_H
#define SHOW_VIEWER_PICTURE_GIF_DECODER_H

#include <cstddef>
#include <memory>

#include "picture/picture.h"

std::unique_ptr<const Picture> DecodeGif(const unsigned char* data, std::size_t size);

#endif
