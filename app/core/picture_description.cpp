/*
 * Builds the picture box's spoken description: the format's words, the size in pixels and, for an
 * animation, the frame count.
 */
#include "app/core/picture_description.h"

#include "app/core/format_words.h"

std::string PictureDescription(const PictureFacts& facts) {
  if (facts.format == PictureFormat::None) return kNoPictureDescription;
  const FormatWords& words = WordsFor(facts.format);
  // A frame count of 0 or 1 reads as a still picture, with no frame count.
  const bool animated = facts.frameCount > 1;
  std::string text = animated ? words.animation : words.still;
  text += "，宽 " + std::to_string(facts.size.width) + " 像素，高 " +
          std::to_string(facts.size.height) + " 像素";
  if (animated) text += "，共 " + std::to_string(facts.frameCount) + " 帧";
  return text;
}
