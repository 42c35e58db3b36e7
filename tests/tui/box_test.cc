// Boxes and separators: the frame characters land on the rectangle's edges,
// the inside is blanked, and nothing around the box is touched.
#include "tui/box.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"

namespace orvik {
namespace {

constexpr uint8_t kFrame = 0x1F;
constexpr uint8_t kFill = 0x17;
constexpr uint8_t kMarker = 0x4E;

// A screen covered in dots, so any cell a drawing should not touch shows.
Screen DottedScreen() {
  Screen screen;
  screen.Fill(1, 1, Screen::kRows, Screen::kColumns, '.', kMarker);
  return screen;
}

// One row of a box eleven columns wide, with the dot on either side of it.
std::string BoxRow(char left, char inside, char right) {
  return std::string(".") + left + std::string(9, inside) + right + ".";
}

TEST(DrawBox, FramesTheRectangleAndBlanksItsInside) {
  Screen screen = DottedScreen();
  DrawBox(screen, 3, 10, 6, 20, kFrame, kFill);

  EXPECT_EQ(screen.RowText(2, 9, 21), std::string(13, '.'));
  EXPECT_EQ(screen.RowText(3, 9, 21), BoxRow('\xDA', '\xC4', '\xBF'));
  for (int row = 4; row <= 5; ++row) {
    EXPECT_EQ(screen.RowText(row, 9, 21), BoxRow('\xB3', ' ', '\xB3')) << row;
    EXPECT_EQ(screen.RowAttributes(row, 10, 20),
              std::string(1, kFrame) + std::string(9, kFill) + std::string(1, kFrame))
        << row;
  }
  EXPECT_EQ(screen.RowText(6, 9, 21), BoxRow('\xC0', '\xC4', '\xD9'));
  EXPECT_EQ(screen.RowAttributes(3, 10, 20), std::string(11, kFrame));
  EXPECT_EQ(screen.RowAttributes(6, 10, 20), std::string(11, kFrame));
  EXPECT_EQ(screen.RowText(7, 9, 21), std::string(13, '.'));
  EXPECT_EQ(screen.At(3, 9).attribute, kMarker);
  EXPECT_EQ(screen.At(6, 21).attribute, kMarker);
}

TEST(DrawBox, BoxWithoutInsideIsOnlyItsFrame) {
  struct Case {
    const char* name;
    int top, left, bottom, right;
    std::string rows[3];  // rows 3 to 5, columns 9 to 13
  } cases[] = {
      {"two rows high", 3, 10, 4, 12, {".\xDA\xC4\xBF.", ".\xC0\xC4\xD9.", "....."}},
      {"two columns wide", 3, 10, 5, 11, {".\xDA\xBF..", ".\xB3\xB3..", ".\xC0\xD9.."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen = DottedScreen();
    DrawBox(screen, c.top, c.left, c.bottom, c.right, kFrame, kFill);
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(screen.RowText(row, 9, 13), c.rows[row - 3]);
    EXPECT_EQ(screen.RowText(2, 9, 13), ".....");
  }
}

TEST(DrawSeparator, JoinsTheFrameWithTees) {
  Screen screen = DottedScreen();
  DrawBox(screen, 3, 10, 7, 20, kFrame, kFill);
  DrawSeparator(screen, 5, 10, 20, 0x1E);

  EXPECT_EQ(screen.RowText(5, 9, 21), BoxRow('\xC3', '\xC4', '\xB4'));
  EXPECT_EQ(screen.RowAttributes(5, 10, 20), std::string(11, '\x1E'));
  EXPECT_EQ(screen.RowText(4, 9, 21), BoxRow('\xB3', ' ', '\xB3'));
  EXPECT_EQ(screen.RowText(6, 9, 21), BoxRow('\xB3', ' ', '\xB3'));
}

}  // namespace
}  // namespace orvik
