#include "common/text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik {
namespace {

TEST(CaseTest, OnlyAsciiLettersChange) {
  // 0x84 and 0x8E are CP437 a-umlaut / A-umlaut; they must stay as they are.
  const std::string text = "abz AZ 09 @[`{ \x84\x8E";
  EXPECT_EQ(UpperCase(text), "ABZ AZ 09 @[`{ \x84\x8E");
  EXPECT_EQ(LowerCase(text), "abz az 09 @[`{ \x84\x8E");
  EXPECT_TRUE(EqualsIgnoreCase("Library.DAT", "LIBRARY.dat"));
  EXPECT_FALSE(EqualsIgnoreCase("\x84", "\x8E"));
  EXPECT_FALSE(EqualsIgnoreCase("@", "`"));  // one apart like a/A, but not letters
}

TEST(CaseTest, FindAndAffixesIgnoreCase) {
  EXPECT_EQ(FindIgnoreCase("Re: subject: x", "SUBJECT:"), 4u);
  EXPECT_EQ(FindIgnoreCase("aXbx", "x", 2), 3u);
  EXPECT_EQ(FindIgnoreCase("abc", "abcd"), std::string::npos);
  EXPECT_EQ(FindIgnoreCase("abc", "a", 4), std::string::npos);
  EXPECT_TRUE(StartsWithIgnoreCase("dist:news", "DIST:"));
  EXPECT_FALSE(StartsWithIgnoreCase("DI", "DIST:"));
  EXPECT_TRUE(EndsWithIgnoreCase("msg.bad", ".BAD"));
  EXPECT_FALSE(EndsWithIgnoreCase("bad", ".BAD"));
}

TEST(TrimTest, EachTrimDropsOnlyItsCharacters) {
  const std::string text = std::string("\0 \tab c\t \0", 10);
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim(text), text);  // NUL at either end shields the rest
  EXPECT_EQ(TrimBlanksAndNuls(text), "\tab c\t");
  EXPECT_EQ(TrimBlanksAndNuls(std::string("\0 \0", 3)), "");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  // The views are the same stretches, in the text itself.
  EXPECT_EQ(TrimmedBlanksAndNulsView(text).data(), text.data() + 2);
  EXPECT_EQ(TrimmedBlanksAndNulsView(text), "\tab c\t");
  EXPECT_TRUE(TrimmedView("   ").empty());
}

TEST(BaseNameTest, TextAfterLastBackslashUpperCased) {
  EXPECT_EQ(BaseName("f:\\mhs\\mail\\readme.txt"), "README.TXT");
  EXPECT_EQ(BaseName("readme.txt"), "README.TXT");
  EXPECT_EQ(BaseName("F:\\DIR\\"), "");
}

TEST(PadTest, PadRightCutsOrFills) {
  EXPECT_EQ(PadRight("abc", 5), "abc  ");
  EXPECT_EQ(PadRight("abcdef", 3), "abc");
  EXPECT_EQ(PadRight("", 2), "  ");
  EXPECT_EQ(PadRight("abc", 0), "");
}

TEST(PadTest, CentreUsesFloorOfBothHalves) {
  struct Case {
    std::string text;
    size_t width;
    std::string expected;
  } cases[] = {
      {"ab", 6, "  ab  "},                           // 3 - 1
      {"abc", 6, "  abc "},                          // 3 - 1
      {"abc", 7, "  abc  "},                         // 3 - 1
      {"ab", 7, "  ab   "},                          // 3 - 1
      {"", 4, "    "},       {"abcdef", 4, "abcd"},  // longer than the width: left edge, cut
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Centre(c.text, c.width), c.expected) << c.text << "/" << c.width;
  }
  // The title line: 76 columns, always exactly that wide.
  EXPECT_EQ(Centre("Orvikon Gateway v2.10a", 76).size(), 76u);
  EXPECT_EQ(Centre("Orvikon Gateway v2.10a", 76).substr(0, 28), std::string(27, ' ') + "O");
}

TEST(FormatNumberTest, MasksRoundAlignAndGroup) {
  struct Case {
    double value;
    const char* mask;
    const char* expected;
  } cases[] = {
      {1536.0 / 1024, "####", "   2"},  // k-column: 1.5 rounds up
      {1.4999, "####", "   1"},
      {2.5, "####", "   3"},  // half-way rounds away from zero
      {0, "####", "   0"},
      {-0.4, "###", "  0"},  // no "-0"
      {999999, "###,###", "999,999"},
      {1234, "###,###", "  1,234"},
      {999, "###,###", "    999"},
      {1000, "#,###", "1,000"},
      {12345, "####", "12345"},           // wider than the mask: every digit shown
      {1234567, "###,###", "1,234,567"},  // grouping kept when wider
      {-1234, "###,###", " -1,234"},
      {1234, "####", "1234"},  // no comma in the mask: no grouping
      {100, "", "100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.mask), c.expected) << c.value << " " << c.mask;
  }
}

}  // namespace
}  // namespace orvik
