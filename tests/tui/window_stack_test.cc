// Stacked windows: each window restores what lay below it, in whatever
// order windows close; shadows darken what lies below without changing its
// characters; titles and footers sit centred on the borders; output stays
// inside the border.
#include "tui/window_stack.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/typed_keyboard.h"

namespace orvik {
namespace {

using ::orvik::testing::RowAttributes;
using ::orvik::testing::RowText;

constexpr uint8_t kMarker = 0x4E;

Screen DottedScreen() {
  Screen screen;
  screen.Fill(1, 1, Screen::kRows, Screen::kColumns, '.', kMarker);
  return screen;
}

WindowSpec Spec(int top, int left, int bottom, int right, Border border = Border::kSingle,
                bool shadow = false) {
  WindowSpec spec;
  spec.top = top;
  spec.left = left;
  spec.bottom = bottom;
  spec.right = right;
  spec.border = border;
  spec.frameAttribute = 0x1F;
  spec.attribute = 0x17;
  spec.shadow = shadow;
  return spec;
}

TEST(WindowStack, ClosingInAnyOrderShowsWhatLiesBelow) {
  Screen screen = DottedScreen();
  Screen before = screen;
  WindowStack windows(screen);
  WindowId lower = windows.Open(Spec(2, 2, 8, 30));
  windows.Write(lower, 0, 0, "lower window text", 0x17);
  WindowId upper = windows.Open(Spec(5, 10, 12, 40));
  EXPECT_EQ(RowText(screen, 3, 2, 30), "\xB3lower window text          \xB3");

  // The lower window goes first: the upper one keeps its place on top and
  // the dots come back where only the lower one was.
  windows.Close(lower);
  EXPECT_EQ(RowText(screen, 3, 0, 40), std::string(41, '.'));
  EXPECT_EQ(RowText(screen, 5, 9, 11), ".\xDA\xC4");
  windows.Close(upper);
  EXPECT_EQ(screen.cells(), before.cells());
}

TEST(WindowStack, WritingIntoACoveredWindowShowsOnlyWhereItIsUncovered) {
  Screen screen = DottedScreen();
  WindowStack windows(screen);
  WindowId lower = windows.Open(Spec(2, 0, 6, 40));
  WindowId upper = windows.Open(Spec(1, 10, 5, 20));
  windows.Write(lower, 0, 0, std::string(39, 'x'), 0x17);
  EXPECT_EQ(RowText(screen, 3, 0, 22), "\xB3xxxxxxxxx\xB3         \xB3xx");
  windows.Close(upper);
  EXPECT_EQ(RowText(screen, 3, 0, 22), "\xB3xxxxxxxxxxxxxxxxxxxxxx");
}

TEST(WindowStack, ShadowDarkensTwoColumnsRightAndOneRowBelowKeepingTheCharacters) {
  Screen screen = DottedScreen();
  WindowStack windows(screen);
  windows.Open(Spec(5, 10, 8, 20, Border::kDouble, true));
  // Row 5 is the top border: nothing right of it is shadowed.
  EXPECT_EQ(RowAttributes(screen, 5, 21, 22), std::string(2, kMarker));
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(RowAttributes(screen, row, 21, 23),
              std::string(2, kShadowAttribute) + std::string(1, kMarker))
        << row;
  }
  // The row below: from two columns in to the end of the side shadow.
  EXPECT_EQ(RowAttributes(screen, 9, 10, 23),
            std::string(2, kMarker) + std::string(11, kShadowAttribute) + std::string(1, kMarker));
  EXPECT_EQ(RowText(screen, 9, 10, 23), std::string(14, '.'));
  EXPECT_EQ(RowText(screen, 5, 10, 20), "\xC9" + std::string(9, '\xCD') + "\xBB");
  EXPECT_EQ(RowText(screen, 8, 10, 20), "\xC8" + std::string(9, '\xCD') + "\xBC");
  EXPECT_EQ(RowText(screen, 6, 10, 10), "\xBA");
}

TEST(WindowStack, ShadowOfAWindowAboveFallsOnTheWindowBelow) {
  Screen screen = DottedScreen();
  WindowStack windows(screen);
  WindowId lower = windows.Open(Spec(0, 0, 20, 60));
  windows.Write(lower, 9, 20, "abc", 0x17);
  windows.Open(Spec(5, 10, 9, 19, Border::kSingle, true));
  // Columns 20 and 21 lie in the shadow, "c" in column 23 does not.
  EXPECT_EQ(RowText(screen, 10, 19, 24), "  abc ");
  EXPECT_EQ(RowAttributes(screen, 10, 19, 24),
            std::string(3, kShadowAttribute) + std::string(3, 0x17));
}

TEST(WindowStack, TitlesAndFootersAreCentredBetweenTheCorners) {
  Screen screen = DottedScreen();
  WindowStack windows(screen);
  WindowId window = windows.Open(Spec(5, 13, 19, 67));
  windows.SetTitle(window, "[ Discussion Lists ]", 0x1F);
  // 53 columns between the corners: 26 - 10 = 16 border characters first.
  EXPECT_EQ(RowText(screen, 5, 13, 67), "\xDA" + std::string(16, '\xC4') + "[ Discussion Lists ]" +
                                            std::string(17, '\xC4') + "\xBF");
  windows.SetFooter(window, "[ x ]", 0x1E);
  EXPECT_EQ(RowText(screen, 19, 37, 43), "\xC4[ x ]\xC4");
  EXPECT_EQ(RowAttributes(screen, 19, 37, 38), "\x1F\x1E");
  windows.SetTitle(window, "", 0x1F);
  EXPECT_EQ(RowText(screen, 5, 13, 67), "\xDA" + std::string(53, '\xC4') + "\xBF");
}

TEST(WindowStack, OutputIsCutAtTheBorderAndCountsFromInside) {
  Screen screen = DottedScreen();
  WindowStack windows(screen);
  WindowId framed = windows.Open(Spec(2, 2, 5, 9));
  windows.Write(framed, 0, 3, "abcdefgh", 0x1E);
  windows.Write(framed, 1, -2, "xyz", 0x1E);
  windows.Write(framed, 2, 0, "never", 0x1E);  // row 2 is the bottom border
  EXPECT_EQ(RowText(screen, 3, 1, 10), ".\xB3   abc\xB3.");
  EXPECT_EQ(RowText(screen, 4, 1, 10), ".\xB3z     \xB3.");
  EXPECT_EQ(RowText(screen, 5, 1, 10), ".\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9.");
  EXPECT_EQ(windows.InnerRows(framed), 2);
  EXPECT_EQ(windows.InnerColumns(framed), 6);
  EXPECT_EQ(windows.ScreenRow(framed, 0), 3);
  EXPECT_EQ(windows.ScreenColumn(framed, 0), 3);

  WindowSpec bare = Spec(10, 10, 11, 14, Border::kNone);
  bare.fill = 0xB0;
  WindowId plain = windows.Open(bare);
  EXPECT_EQ(RowText(screen, 10, 9, 15), ".\xB0\xB0\xB0\xB0\xB0.");
  windows.WriteCentred(plain, 1, "ab", 0x13);
  EXPECT_EQ(RowText(screen, 11, 9, 15),
            ".\xB0"
            "ab\xB0\xB0.");
  windows.ClearRow(plain, 1);
  EXPECT_EQ(RowText(screen, 11, 10, 14), std::string(5, '\xB0'));
  EXPECT_EQ(windows.Top(), plain);
  windows.Close(plain);
  windows.Close(plain);  // twice: nothing happens
  EXPECT_EQ(windows.Top(), framed);
}

}  // namespace
}  // namespace orvik
