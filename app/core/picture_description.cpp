#include "app/core/picture_description.h"

#include <string_view>

#include "app/core/picture_menu.h"

std::string PictureDescription(const PictureFacts& facts) {
  if (facts.format == PictureFormat::None) return kNoPictureDescription;
  std::string text = SaveFilterFor(facts.format).name;
  const bool animated = facts.frameCount > 1;
  // Only a GIF animates: "GIF 图片" becomes "GIF 动画".
  if (const auto noun = text.find("图片"); animated && noun != std::string::npos)
    text.replace(noun, std::string_view("图片").size(), "动画");
  text += "，宽 " + std::to_string(facts.size.width) + " 像素，高 " +
          std::to_string(facts.size.height) + " 像素";
  if (animated) text += "，共 " + std::to_string(facts.frameCount) + " 帧";
  return text;
}
