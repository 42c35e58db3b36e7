/*
 * Checks the conversions between code page 437 bytes, Unicode code points and UTF-8. A table of
 * known pairs pins the glyphs, a round trip over the bytes 1 to 255 shows that the two directions
 * agree, and the last test compares encoded bytes.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace orvik {
namespace {

TEST(Cp437ToUnicode, ShowsTheGlyphsOfThePc) {
  struct Case {
    uint8_t character;
    char32_t codePoint;
  } cases[] = {
      {0xC4, 0x2500}, {0xB3, 0x2502}, {0xDA, 0x250C}, {0xBF, 0x2510}, {0xC0, 0x2514},
      {0xD9, 0x2518}, {0xC3, 0x251C}, {0xB4, 0x2524}, {0xC2, 0x252C}, {0xC1, 0x2534},
      {0xC5, 0x253C}, {0xCD, 0x2550}, {0xBA, 0x2551}, {0xC9, 0x2554}, {0xBB, 0x2557},
      {0xC8, 0x255A}, {0xBC, 0x255D}, {0xCC, 0x2560}, {0xB9, 0x2563}, {0xCB, 0x2566},
      {0xCA, 0x2569}, {0xCE, 0x256C}, {0xB0, 0x2591}, {0xB1, 0x2592}, {0xB2, 0x2593},
      {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDF, 0x2580}, {0xFE, 0x25A0}, {0x10, 0x25BA},
      {0x11, 0x25C4}, {0x18, 0x2191}, {0x19, 0x2193}, {0x1A, 0x2192}, {0x1B, 0x2190},
      {0x01, 0x263A}, {0x07, 0x2022}, {0x7F, 0x2302}, {0x00, 0x0020}, {0x20, 0x0020},
      {'A', 'A'},     {'~', '~'},     {0x81, 0x00FC}, {0x82, 0x00E9}, {0x9E, 0x20A7},
      {0xE1, 0x00DF}, {0xE3, 0x03C0}, {0xF8, 0x00B0}, {0xFA, 0x00B7}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.character), c.codePoint) << std::hex << int{c.character};
  }
}

TEST(UnicodeToCp437, IsTheInverseOfTheTable) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 maps to U+0020, as byte 0x20 does, and would fail the check for
  // shared code points.
  for (int c = 1; c < 256; ++c) {
    char32_t codePoint = Cp437ToUnicode(static_cast<uint8_t>(c));
    EXPECT_TRUE(seen.insert(codePoint).second)
        << "two characters share U+" << std::hex << uint32_t{codePoint};
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(codePoint, &back)) << std::hex << c;
    EXPECT_EQ(back, c);
  }
  uint8_t back = 0;
  ASSERT_TRUE(UnicodeToCp437(U' ', &back));
  EXPECT_EQ(back, 0x20);                        // never the NUL that also shows blank
  EXPECT_FALSE(UnicodeToCp437(0x20AC, &back));  // euro sign
  EXPECT_FALSE(UnicodeToCp437(0x0000, &back));
  EXPECT_FALSE(UnicodeToCp437(0x1F600, &back));
}

TEST(Utf8, EncodesEachLength) {
  // The cases cover one to four bytes; 0x07FF is the last code point that fits in two.
  struct Case {
    char32_t codePoint;
    const char* utf8;
  } cases[] = {
      {U'A', "A"},
      {0x00E9, "\xC3\xA9"},
      {0x07FF, "\xDF\xBF"},
      {0x2554, "\xE2\x95\x94"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x1F600, "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendUtf8(c.codePoint, &out);
    EXPECT_EQ(out, c.utf8) << std::hex << uint32_t{c.codePoint};
  }
  EXPECT_EQ(Cp437ToUtf8(0xC4), "\xE2\x94\x80");
  // Seven characters become 14 bytes: three for each of the three box pieces, one each for the
  // space, H and i, and two for 0x82.
  EXPECT_EQ(Cp437TextToUtf8("\xDA\xC4\xBF Hi\x82"),
            "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 Hi\xC3\xA9");
}

}  // namespace
}  // namespace orvik
