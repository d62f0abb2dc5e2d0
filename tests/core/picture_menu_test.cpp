// The picture box's menu and what a screen reader hears of the box: which
// items are enabled, the file name that "save as" suggests for each format
// and for accounts that a file name cannot hold as they are, the save
// dialog's filters, and the box's description.
#include "app/core/picture_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "app/core/picture_description.h"
#include "common/gbk.h"

namespace {

// The seven formats a picture can be shown in; None, the state with no picture, is checked on its
// own.
constexpr PictureFormat kAllFormats[] = {
    PictureFormat::Jpeg, PictureFormat::Bmp,  PictureFormat::Ico, PictureFormat::Cur,
    PictureFormat::Gif,  PictureFormat::Pcx8, PictureFormat::Pcx1};

// Copy and save are both off with no picture and both on for each of the seven formats; the
// failing format's number is printed to tell the cases apart.
TEST(PictureMenuTest, BothItemsAreEnabledExactlyWhileAPictureShows) {
  EXPECT_EQ(PictureMenu(PictureFormat::None), (PictureMenuState{false, false}));
  for (PictureFormat format : kAllFormats)
    EXPECT_EQ(PictureMenu(format), (PictureMenuState{true, true})) << int(format);
  // Each menu text carries an ampersand before its access key: C for copy, S for save.
  EXPECT_STREQ(kCopyPictureItem, "复制图片(&C)");
  EXPECT_STREQ(kSavePictureItem, "图片另存为(&S)…");
}

// Both PCX variants share the .pcx extension and filter. In every case here the suggested name is
// the account, a dot and the filter's own extension, so the dialog's filter and the name agree.
TEST(PictureMenuTest, TheSuggestedNameTakesTheExtensionOfTheRecognisedFormat) {
  const struct {
    PictureFormat format;
    const char* name;
    const char* filterName;
    const char* patterns;
  } cases[] = {
      {PictureFormat::Jpeg, "10001.jpg", "JPEG 图片", "*.jpg *.jpeg"},
      {PictureFormat::Bmp, "10001.bmp", "BMP 图片", "*.bmp"},
      {PictureFormat::Ico, "10001.ico", "ICO 图标", "*.ico"},
      {PictureFormat::Cur, "10001.cur", "CUR 光标", "*.cur"},
      {PictureFormat::Gif, "10001.gif", "GIF 图片", "*.gif"},
      {PictureFormat::Pcx8, "10001.pcx", "PCX 图片", "*.pcx"},
      {PictureFormat::Pcx1, "10001.pcx", "PCX 图片", "*.pcx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SuggestedFileName(Text("10001"), c.format), c.name);
    const SaveFilter filter = SaveFilterFor(c.format);
    EXPECT_STREQ(filter.name, c.filterName);
    EXPECT_STREQ(filter.patterns, c.patterns);
    EXPECT_EQ(std::string(c.name), "10001." + std::string(filter.extension));
  }
  // With no recognised format, neither a dot nor an extension is added.
  EXPECT_EQ(SuggestedFileName(Text("10001"), PictureFormat::None), "10001");
}

// Each character a file name cannot hold becomes one underscore, so the length is kept. A leading
// or trailing dot or space is replaced too, and an empty account falls back to the text of
// kPictureBoxName. The device names con, LPT1 and Com9 get a leading underscore whatever their
// case, while COM10 and console stay as they are.
TEST(PictureMenuTest, WhatAFileNameCannotHoldIsReplaced) {
  const struct {
    std::string accountUtf8;
    std::string name;
  } cases[] = {
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.gif"},
      {"tab\there\x01\x7F", "tab_here__.gif"},
      {".profile", "_profile.gif"},
      {"..", "__.gif"},
      {" 10006 ", "_10006_.gif"},
      {"10006.", "10006_.gif"},
      {"", "QQ秀图片.gif"},
      {"con", "_con.gif"},
      {"LPT1", "_LPT1.gif"},
      {"Com9", "_Com9.gif"},
      {"COM10", "COM10.gif"},
      {"console", "console.gif"},
      {"小明", "小明.gif"},
      // GBK 81 5C and 81 7C: their second bytes are "\" and "|", but they are
      // whole characters and stay.
      {"乗亅", "乗亅.gif"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SuggestedFileName(GbkFromUtf8(c.accountUtf8), PictureFormat::Gif), c.name)
        << c.accountUtf8;
}

// The 300 nines are cut to 251 so that 251 + 4 for ".jpg" gives 255 bytes. 84 three-byte
// characters would need 252 + 4 = 256, one too many, so 83 stay.
TEST(PictureMenuTest, ALongAccountIsCutAtAWholeCharacterToFitEveryFileSystem) {
  EXPECT_EQ(SuggestedFileName(Text(std::string(300, '9')), PictureFormat::Jpeg),
            std::string(251, '9') + ".jpg");
  std::string han;
  for (int i = 0; i < 200; ++i) han += "汉";
  std::string expected;
  for (int i = 0; i < 83; ++i) expected += "汉";  // 3 bytes each: 249 + 4 <= 255
  EXPECT_EQ(SuggestedFileName(GbkFromUtf8(han), PictureFormat::Gif), expected + ".gif");
}

// Empty facts mean no picture. A GIF with 8 frames is described as an animation and gets its frame
// count, while one frame gives the still wording.
TEST(PictureDescriptionTest, SaysTheFormatTheSizeAndTheFramesOrThatNoPictureShows) {
  const struct {
    PictureFacts facts;
    const char* description;
  } cases[] = {
      {{}, "没有图片"},
      {{PictureFormat::Jpeg, {208, 288}, 1}, "JPEG 图片，宽 208 像素，高 288 像素"},
      {{PictureFormat::Bmp, {1, 2}, 1}, "BMP 图片，宽 1 像素，高 2 像素"},
      {{PictureFormat::Ico, {32, 32}, 1}, "ICO 图标，宽 32 像素，高 32 像素"},
      {{PictureFormat::Cur, {16, 16}, 1}, "CUR 光标，宽 16 像素，高 16 像素"},
      {{PictureFormat::Gif, {120, 160}, 1}, "GIF 图片，宽 120 像素，高 160 像素"},
      {{PictureFormat::Gif, {120, 160}, 8}, "GIF 动画，宽 120 像素，高 160 像素，共 8 帧"},
      {{PictureFormat::Pcx1, {640, 480}, 1}, "PCX 图片，宽 640 像素，高 480 像素"},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureDescription(c.facts), c.description);
  EXPECT_STREQ(kPictureBoxName, "QQ秀图片");
}

// The path is quoted and the reason follows on a new line; an empty copy reason leaves out the
// newline as well.
TEST(PictureMenuTest, FailureMessagesNameTheFileAndTheReason) {
  EXPECT_EQ(SaveFailedMessage("/home/me/10006.gif", "No space left on device"),
            "无法保存文件“/home/me/10006.gif”。\nNo space left on device");
  EXPECT_EQ(CopyFailedMessage(""), "无法把图片放到剪贴板上。");
  EXPECT_EQ(CopyFailedMessage("busy"), "无法把图片放到剪贴板上。\nbusy");
}

}  // namespace
