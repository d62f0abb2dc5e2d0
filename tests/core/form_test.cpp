// The form in 96-DPI units and its scaling: the control table, the centred
// position, and DisplayScale's numbers, which every view uses.
#include <gtest/gtest.h>

#include "app/core/form.h"
#include "app/core/geometry.h"
#include "app/core/show_lookup.h"

namespace {

// Every ordered pair of the four controls is checked for overlap. The picture box may reach past
// the window's outer height, and only the edit and the button take focus, in that order.
TEST(FormTest, ControlsDoNotOverlapAndTheBoxReachesBelowTheWindow) {
  const FormControl* controls[] = {&kPromptLabel, &kAccountEdit, &kShowButton, &kShowPicture};
  for (const FormControl* a : controls) {
    for (const FormControl* b : controls) {
      if (a == b) continue;
      EXPECT_TRUE(Intersect(a->rect, b->rect).IsEmpty()) << a->name << " " << b->name;
    }
  }
  EXPECT_EQ(kShowPicture.rect.Extent(), (Size{208, 288}));
  EXPECT_GT(kShowPicture.rect.bottom, kMainWindowOuterSize.height);
  ASSERT_EQ(std::size(kFocusOrder), 2u);
  EXPECT_EQ(kFocusOrder[0], &kAccountEdit);
  EXPECT_EQ(kFocusOrder[1], &kShowButton);
}

TEST(FormTest, CentresTheOuterRectangleTruncatingTowardZero) {
  struct Case {
    Rect screen;
    Point expected;
  };
  // The expected points imply an outer size of 334x298. For example, (1025 - 334) / 2 = 345.5
  // becomes 345, and (333 - 334) / 2 = -0.5 becomes 0.
  const Case cases[] = {
      {{0, 0, 800, 600}, {233, 151}},
      {{0, 0, 1025, 769}, {345, 235}},  // halves are cut off
      {{0, 0, 333, 297}, {0, 0}},       // -0.5 truncates to 0, not -1
      {{0, 0, 300, 200}, {-17, -49}},   // smaller than the window
      {{1920, 0, 3200, 1024}, {1920 + 473, 363}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredOuterPosition(c.screen, kMainWindowOuterSize), c.expected)
        << c.screen.Width();
  }
}

TEST(DisplayScaleTest, ScalesLikeMulDivAndFallsBackTo96) {
  struct Case {
    int dpi, expectedDpi, length, scaled;
  };
  // 334 * 120 / 96 = 417.5 rounds to 418, and 7 * 168 / 96 = 12.25 gives 12. Inputs of 72, 481 and
  // 0 all give 96, so only 96 to 480 is kept here.
  const Case cases[] = {
      {96, 96, 334, 334},    {120, 120, 334, 418},  // 417.5 rounds up
      {144, 144, 334, 501},  {192, 192, 298, 596},  {168, 168, 7, 12},  // 12.25
      {120, 120, -3, -4},    // -3.75, away from zero
      {480, 480, 10, 50},    {72, 96, 334, 334},    {481, 96, 10, 10},  {0, 96, 1, 1},
  };
  for (const Case& c : cases) {
    const DisplayScale scale = DisplayScale::FromDpi(c.dpi);
    EXPECT_EQ(scale.Dpi(), c.expectedDpi) << c.dpi;
    EXPECT_EQ(scale.Scale(c.length), c.scaled) << c.dpi << " " << c.length;
  }
  // 1.5 * 96 = 144 and 1.25 * 96 = 120. A factor of 0.5 would give 48, and infinity gives no valid
  // number, so both fall back to 96.
  EXPECT_EQ(DisplayScale::FromFactor(1.5).Dpi(), 144);
  EXPECT_EQ(DisplayScale::FromFactor(1.25).Dpi(), 120);
  EXPECT_EQ(DisplayScale::FromFactor(0.5).Dpi(), 96);
  EXPECT_EQ(DisplayScale::FromFactor(1.0 / 0.0).Dpi(), 96);
}

TEST(DisplayScaleTest, ScaledControlsStillTouchAndKeepTheirSizes) {
  for (const int dpi : {120, 144, 192}) {
    const DisplayScale scale = DisplayScale::FromDpi(dpi);
    const Rect label = ScaleRect(kPromptLabel.rect, scale);
    const Rect edit = ScaleRect(kAccountEdit.rect, scale);
    // The label's right edge and the edit's left edge share one unscaled coordinate, so scaling
    // both by the same rule keeps them touching.
    EXPECT_EQ(label.right, edit.left) << dpi;
    EXPECT_EQ(edit.Width(), scale.Scale(136)) << dpi;
    EXPECT_EQ(ScaleRect(kShowPicture.rect, scale),
              (Rect{scale.Scale(72), scale.Scale(40), scale.Scale(280), scale.Scale(328)}));
  }
  // 334x298 at twice the scale gives 668x596.
  EXPECT_EQ(ScaleSize(kMainWindowOuterSize, DisplayScale::FromDpi(192)), (Size{668, 596}));
}

TEST(PictureAddressTest, JoinsHostAccountAndTailByteForByte) {
  struct Case {
    const char* account;
    const char* address;
  };
  const Case cases[] = {
      {"10001", "qq.example:8089/10001/10/00/00.gif"},
      {"", "qq.example:8089//10/00/00.gif"},
      {" 10001 ", "qq.example:8089/ 10001 /10/00/00.gif"},
      {"ab\xD6\xD0", "qq.example:8089/ab\xD6\xD0/10/00/00.gif"},
  };
  for (const Case& c : cases) {
    // The address is the host, a slash, the account byte for byte and a fixed tail. The account is
    // neither trimmed nor encoded, and an empty account leaves a double slash.
    EXPECT_EQ(PictureAddress(Text("qq.example:8089"), Text(c.account)), Text(c.address));
  }
}

}  // namespace
