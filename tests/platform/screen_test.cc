/*
 * Pins down the rules of the cell grid: rows and columns count from 1, writes and fills are
 * clipped to 25 by 80, and reads outside give blank cells. The generation counter has to move when
 * a call changes cells and stay put when nothing lands on the screen.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik {
namespace {

std::string Blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

TEST(ScreenWrite, PlacesTextAndCutsItAtTheEdges) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;
    std::string expectedRow;
  } cases[] = {
      {"inside", 3, 5, "Job", Blanks(4) + "Job" + Blanks(73)},
      {"cut at the right edge", 3, 78, "ABCDE", Blanks(77) + "ABC"},
      {"last column", 3, 80, "XY", Blanks(79) + "X"},
      {"starting left of the screen", 3, -1, "ABCDE", "CDE" + Blanks(77)},
      {"past the right edge", 3, 81, "ABC", Blanks(80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    // From column -1, 'A' falls on -1 and 'B' on 0, so 'C' is the first character to land, in
    // column 1.
    screen.Write(c.row, c.column, c.text, 0x1F);
    EXPECT_EQ(screen.RowText(c.row), c.expectedRow);
    // Each case uses row 3, so both neighbours are on the screen and would show text that spilled
    // over an edge instead of being cut.
    EXPECT_EQ(screen.RowText(c.row - 1), Blanks(80));
    EXPECT_EQ(screen.RowText(c.row + 1), Blanks(80));
  }
}

TEST(ScreenWrite, KeepsEveryByteAndItsAttribute) {
  Screen screen;
  // CP437 box and control glyphs are characters like any other.
  screen.Write(1, 1, std::string("\xC9\xCD\x00\x0A\xBB", 5), 0x4E);
  // The explicit length is needed because the third byte is NUL, where a plain C string would end
  // after two characters.
  EXPECT_EQ(screen.RowText(1, 1, 5), std::string("\xC9\xCD\x00\x0A\xBB", 5));
  // Column 6 was not written, so it still has the 0x07 of a new screen.
  EXPECT_EQ(screen.RowAttributes(1, 1, 6), std::string("\x4E\x4E\x4E\x4E\x4E\x07"));
  EXPECT_EQ(screen.At(1, 5), (Cell{0xBB, 0x4E}));
}

TEST(ScreenWrite, IgnoresRowsOffTheScreen) {
  Screen screen;
  uint64_t before = screen.generation;
  screen.Write(0, 1, "top", 0x70);
  screen.Write(26, 1, "bottom", 0x70);
  screen.Put(1, 81, Cell{'x', 0x70});
  screen.Put(0, 0, Cell{'x', 0x70});
  for (int row = 1; row <= Screen::kRows; ++row) EXPECT_EQ(screen.RowText(row), Blanks(80));
  EXPECT_EQ(screen.generation, before);
}

TEST(ScreenRead, OutsidePositionsReadAsBlankCells) {
  Screen screen;
  screen.Fill(1, 1, 25, 80, '#', 0x1E);
  EXPECT_EQ(screen.At(0, 1), Cell{});
  EXPECT_EQ(screen.At(25, 81), Cell{});
  // Columns 78 to 80 are filled and 81 and 82 lie outside: the result is as long as the range
  // asked for, padded with blanks.
  EXPECT_EQ(screen.RowText(25, 78, 82), "###  ");
  EXPECT_EQ(screen.RowText(26, 1, 3), "   ");
  // A last column before the first gives an empty string.
  EXPECT_EQ(screen.RowText(1, 10, 9), "");
}

TEST(ScreenFill, CoversTheInclusiveRectangleClipped) {
  Screen screen;
  screen.Fill(2, 3, 4, 6, 0xB1, 0x30);
  EXPECT_EQ(screen.RowText(1, 1, 8), Blanks(8));
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(screen.RowText(row, 1, 8), "  \xB1\xB1\xB1\xB1  ");
    // Columns 2 to 7 take in one untouched cell on each side of the fill, which covers 3 to 6.
    EXPECT_EQ(screen.RowAttributes(row, 2, 7), "\x07\x30\x30\x30\x30\x07");
  }
  EXPECT_EQ(screen.RowText(5, 1, 8), Blanks(8));

  // The far corner is clipped from (30, 90) to (25, 80), leaving three columns in each of two
  // rows.
  screen.Fill(24, 78, 30, 90, '*', 0x07);
  EXPECT_EQ(screen.RowText(24, 77, 80), " ***");
  EXPECT_EQ(screen.RowText(25, 77, 80), " ***");

  uint64_t before = screen.generation;
  screen.Fill(5, 5, 4, 4, '!', 0x07);  // empty rectangle
  EXPECT_EQ(screen.generation, before);
}

TEST(ScreenClear, BlanksEveryCellInTheAttribute) {
  Screen screen;
  screen.Write(12, 40, "text", 0x0F);
  screen.Clear(0x17);
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(screen.RowText(row), Blanks(80));
    EXPECT_EQ(screen.RowAttributes(row), std::string(80, '\x17'));
  }
}

// The base value is taken again before each call, so every kind of change has to raise the counter
// by itself.
TEST(ScreenGeneration, MovesOnEveryChange) {
  Screen screen;
  uint64_t g = screen.generation;
  screen.Write(1, 1, "a", 0x07);
  EXPECT_GT(screen.generation, g);
  g = screen.generation;
  screen.Put(2, 2, Cell{'b', 0x07});
  EXPECT_GT(screen.generation, g);
  g = screen.generation;
  // Equal corners make a rectangle of one cell, not an empty one.
  screen.Fill(3, 3, 3, 3, 'c', 0x07);
  EXPECT_GT(screen.generation, g);
  g = screen.generation;
  screen.Clear(0x07);
  EXPECT_GT(screen.generation, g);
}

}  // namespace
}  // namespace orvik
