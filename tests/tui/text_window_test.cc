// The scrolling text window: texts arrive on the bottom row, long texts
// wrap, and scrolling moves whole cells without leaving the window.
#include "tui/text_window.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"

namespace orvik {
namespace {

constexpr uint8_t kText = 0x0F;
constexpr uint8_t kBlank = 0x07;
constexpr uint8_t kMarker = 0x4E;

// Rows 5 to 7, columns 11 to 20: three lines of ten columns.
constexpr TextWindow kWindow{5, 11, 7, 20};

// Dots around (and inside) the window show any cell a write should not touch.
Screen DottedScreen() {
  Screen screen;
  screen.Fill(1, 1, Screen::kRows, Screen::kColumns, '.', kMarker);
  return screen;
}

void Write(Screen& screen, const std::string& text, uint8_t attribute = kText) {
  WriteTextWindowLine(screen, kWindow, text, attribute, kBlank);
}

std::string Line(const Screen& screen, int row) {
  return screen.RowText(row, kWindow.left, kWindow.right);
}

TEST(TextWindow, TextsWrapAtTheWindowWidth) {
  struct Case {
    const char* name;
    std::string text;
    std::string lines[3];  // the window's rows, top to bottom
    size_t textCells;      // cells of the bottom row in the text's attribute
  } cases[] = {
      {"short", "abc", {"..........", "..........", "abc       "}, 3},
      {"exactly the width", "0123456789", {"..........", "..........", "0123456789"}, 10},
      {"one more than the width", "0123456789X", {"..........", "0123456789", "X         "}, 1},
      {"longer than the window",
       "aaaaaaaaaabbbbbbbbbbccccccccccdd",
       {"bbbbbbbbbb", "cccccccccc", "dd        "},
       2},
      {"empty", "", {"..........", "..........", "          "}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen = DottedScreen();
    Write(screen, c.text);
    for (int row = kWindow.top; row <= kWindow.bottom; ++row) {
      EXPECT_EQ(Line(screen, row), c.lines[row - kWindow.top]) << row;
    }
    EXPECT_EQ(screen.RowAttributes(kWindow.bottom, kWindow.left, kWindow.right),
              std::string(c.textCells, kText) + std::string(10 - c.textCells, kBlank));
  }
}

TEST(TextWindow, ScrollingKeepsAttributesAndStaysInside) {
  Screen screen = DottedScreen();
  Write(screen, "first", 0x0E);
  Write(screen, "second");
  Write(screen, "third");
  Write(screen, "fourth");
  EXPECT_EQ(Line(screen, 5), "second    ");
  EXPECT_EQ(Line(screen, 6), "third     ");
  EXPECT_EQ(Line(screen, 7), "fourth    ");
  EXPECT_EQ(screen.RowAttributes(5, 11, 20), std::string(6, kText) + std::string(4, kBlank));

  Write(screen, "fifth", 0x0E);
  EXPECT_EQ(Line(screen, 7), "fifth     ");
  EXPECT_EQ(screen.At(7, 11).attribute, 0x0E);
  EXPECT_EQ(screen.At(6, 11).attribute, kText);
  EXPECT_EQ(screen.RowText(4, 10, 21), std::string(12, '.'));
  EXPECT_EQ(screen.RowText(8, 10, 21), std::string(12, '.'));
  for (int row = 5; row <= 7; ++row) {
    EXPECT_EQ(screen.At(row, 10), (Cell{'.', kMarker})) << row;
    EXPECT_EQ(screen.At(row, 21), (Cell{'.', kMarker})) << row;
  }
}

}  // namespace
}  // namespace orvik
