/*
 * Checks how PC text attributes become terminal styles with eight colours, sixteen colours or
 * none, and how colour pairs are numbered. The low four bits of an attribute are the foreground
 * and the high four the background. PC numbers have blue as 1 and red as 4, the terminal the other
 * way round, and cyan and yellow trade 3 and 6 likewise. The colour tests build their expected
 * styles through PairNumber, so the numbering itself is checked separately at the end.
 */
#include "platform/terminal_palette.h"

#include <gtest/gtest.h>

#include <set>

namespace orvik {
namespace {

// Terminal colour numbers.
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kCyan = 6, kWhite = 7;

// The pair comes from PairNumber for the same mode, so a style compares equal only if StyleFor
// picked the pair belonging to its two colours.
TerminalStyle Colour(TerminalColours mode, int foreground, int background, bool bold = false) {
  TerminalStyle style;
  style.foreground = foreground;
  style.background = background;
  style.bold = bold;
  style.pair = PairNumber(mode, foreground, background);
  return style;
}

// With eight colours the bright bit of the foreground moves into bold: 0x1F has foreground 15,
// which is white 7 plus bold. In 0x2A both colours come out as green 2, and only bold records the
// difference.
TEST(StyleFor, EightColoursShowBrightAsBold) {
  const auto m = TerminalColours::kEight;
  struct Case {
    uint8_t attribute;
    TerminalStyle style;
  } cases[] = {
      {0x07, Colour(m, kWhite, kBlack)},
      {0x1F, Colour(m, kWhite, kBlue, true)},
      {0x4E, Colour(m, kYellow, kRed, true)},  // PC 6 (brown) is the terminal's 3
      {0x30, Colour(m, kBlack, kCyan)},        // PC 3 (cyan) is the terminal's 6
      {0x2A, Colour(m, kGreen, kGreen, true)},
      {0xC7, Colour(m, kWhite, kRed)},  // bright background lost
  };
  for (const auto& c : cases) {
    // The cast to int matters: a uint8_t would be printed as a character, not as a hex number.
    EXPECT_EQ(StyleFor(c.attribute, m), c.style) << std::hex << int{c.attribute};
  }
}

// Here brightness adds 8 to the colour number and bold stays off. 0x9E has foreground 14, giving
// yellow 3 + 8 = 11, and background 9, giving blue 4 + 8 = 12.
TEST(StyleFor, SixteenColoursShowEveryColourAsItself) {
  const auto m = TerminalColours::kSixteen;
  struct Case {
    uint8_t attribute;
    TerminalStyle style;
  } cases[] = {
      {0x07, Colour(m, kWhite, kBlack)},     {0x1F, Colour(m, kWhite + 8, kBlue)},
      {0x08, Colour(m, kBlack + 8, kBlack)}, {0x9E, Colour(m, kYellow + 8, kBlue + 8)},
      {0x61, Colour(m, kBlue, kYellow)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StyleFor(c.attribute, m), c.style) << std::hex << int{c.attribute};
  }
}

// Colours survive only as effects: foreground 1 underlines, the bright bit is bold, and 0x70
// reverses. The blue background of 0x1F leaves no trace.
TEST(StyleFor, MonochromeAsTheMonochromeAdapter) {
  struct Case {
    uint8_t attribute;
    bool bold, underline, reverse, invisible;
  } cases[] = {
      {0x07, false, false, false, false}, {0x0F, true, false, false, false},
      {0x70, false, false, true, false},  {0x01, false, true, false, false},
      {0x09, true, true, false, false},   {0x00, false, false, false, true},
      {0x77, false, false, true, true},   {0x1F, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.attribute});
    TerminalStyle style = StyleFor(c.attribute, TerminalColours::kMonochrome);
    EXPECT_EQ(style.pair, 0);
    EXPECT_EQ(style.bold, c.bold);
    EXPECT_EQ(style.underline, c.underline);
    EXPECT_EQ(style.reverse, c.reverse);
    EXPECT_EQ(style.invisible, c.invisible);
  }
}

TEST(PairNumber, EveryCombinationHasItsOwnPairAndGreyOnBlackIsTheDefault) {
  for (auto mode : {TerminalColours::kEight, TerminalColours::kSixteen}) {
    int side = mode == TerminalColours::kSixteen ? 16 : 8;
    std::set<int> pairs;
    for (int background = 0; background < side; ++background) {
      for (int foreground = 0; foreground < side; ++foreground) {
        int pair = PairNumber(mode, foreground, background);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, PairCount(mode));
        pairs.insert(pair);
      }
    }
    // The set drops duplicates, so a size of 64 or 256 means that no two combinations share a
    // pair.
    EXPECT_EQ(pairs.size(), static_cast<size_t>(side * side));
    EXPECT_EQ(PairNumber(mode, kWhite, kBlack), 0);
  }
}

}  // namespace
}  // namespace orvik
