// Format recognition by the first bytes: one table of prefixes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/recognize.h"

namespace {

// format is what RecognizeFormat must return for bytes, None when it must recognise nothing.
struct RecognitionCase {
  const char* name;
  std::vector<unsigned char> bytes;
  PictureFormat format;
};

// Each accepted prefix sits beside rows that differ in one field; both five-byte rows give None
// while their six-byte forms are recognised, so fewer than six bytes are never enough.
const RecognitionCase kCases[] = {
    {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}, PictureFormat::Jpeg},
    {"jpeg_five_bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0}, PictureFormat::None},
    {"bmp", {'B', 'M', 0x36, 0, 0, 0}, PictureFormat::Bmp},
    {"bmp_lower_case", {'b', 'm', 0x36, 0, 0, 0}, PictureFormat::None},
    {"ico", {0, 0, 1, 0, 1, 0}, PictureFormat::Ico},
    {"ico_many", {0, 0, 1, 0, 0x34, 0x12}, PictureFormat::Ico},
    {"ico_no_images", {0, 0, 1, 0, 0, 0}, PictureFormat::None},
    {"ico_first_word_not_zero", {1, 0, 1, 0, 1, 0}, PictureFormat::None},
    {"cur", {0, 0, 2, 0, 1, 0}, PictureFormat::Cur},
    {"cur_no_images", {0, 0, 2, 0, 0, 0}, PictureFormat::None},
    {"icon_type_3", {0, 0, 3, 0, 1, 0}, PictureFormat::None},
    {"gif87a", {'G', 'I', 'F', '8', '7', 'a'}, PictureFormat::Gif},
    {"gif89a", {'G', 'I', 'F', '8', '9', 'a', 0}, PictureFormat::Gif},
    {"gif88a", {'G', 'I', 'F', '8', '8', 'a'}, PictureFormat::None},
    {"gif89a_five_bytes", {'G', 'I', 'F', '8', '9'}, PictureFormat::None},
    {"pcx8_version0", {0x0A, 0, 1, 8, 0, 0}, PictureFormat::Pcx8},
    {"pcx8_version5", {0x0A, 5, 1, 8, 0, 0}, PictureFormat::Pcx8},
    {"pcx8_version6", {0x0A, 6, 1, 8, 0, 0}, PictureFormat::None},
    {"pcx8_not_rle", {0x0A, 5, 0, 8, 0, 0}, PictureFormat::None},
    {"pcx1_version3", {0x0A, 3, 1, 1, 0, 0}, PictureFormat::Pcx1},
    {"pcx1_version5", {0x0A, 5, 1, 1, 0, 0}, PictureFormat::None},
    {"pcx4", {0x0A, 5, 1, 4, 0, 0}, PictureFormat::None},
    {"png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, PictureFormat::None},
    {"html", {'<', 'h', 't', 'm', 'l', '>'}, PictureFormat::None},
    {"empty", {}, PictureFormat::None},
};

class RecognitionTest : public testing::TestWithParam<RecognitionCase> {};

// The empty row passes whatever data() returns for an empty vector along with size 0, which must
// give None.
TEST_P(RecognitionTest, FormatByFirstBytes) {
  const RecognitionCase& c = GetParam();
  EXPECT_EQ(RecognizeFormat(c.bytes.data(), c.bytes.size()), c.format);
}

// Row names become test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(Prefixes, RecognitionTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
