/*
 * Checks the conversion between CP437 and UTF-8 in both directions. Going to UTF-8 each printable
 * byte has its character, while the way back may have to transliterate or put a question mark.
 */
#include "bridge/mail_charset.h"

#include <gtest/gtest.h>

namespace orvik::bridge {
namespace {

TEST(MailCharsetTest, Cp437ToUtf8KeepsLinesAndShowsEveryGlyph) {
  const struct {
    // std::string rather than const char*, so that a row can hold a NUL byte: the explicit length
    // 6 keeps it. Literals are split after some hex escapes because a following digit or letter
    // a-f would be read as part of the escape.
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"Plain text\r\n\tindented\r\n", "Plain text\r\n\tindented\r\n"},
      {"\xC9\xCD\xBB\r\n\xBA \xBA\r\n\xC8\xCD\xBC", "╔═╗\r\n║ ║\r\n╚═╝"},
      {"Caf\x82 \x84 \x94 \x81 \x87 \xE1", "Café ä ö ü ç ß"},
      {"\x9C"
       "5 \xF8"
       "C \xAB",
       "£5 °C ½"},
      {std::string("a\x00"
                   "b\x1B"
                   "c\x7F",
                   6),
       "abc"},  // stray controls carry nothing
      {"page\f2", "page\f2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8FromCp437(c.cp437), c.utf8) << c.utf8;
}

TEST(MailCharsetTest, Utf8ToCp437MapsTransliteratesOrMarks) {
  const struct {
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"╔═╗ ║", "\xC9\xCD\xBB \xBA"},
      {"Café ä ö ü ß ñ", "Caf\x82 \x84 \x94 \x81 \xE1 \xA4"},
      {"Ŝtraße Ōsaka Àpres Łódź",
       "Stra\xE1"
       "e Osaka Apres L\xA2"
       "dz"},
      {"“quoted” ‘single’ – — …", "\"quoted\" 'single' - - ..."},
      {"5 € © ™", "5 EUR (C) TM"},
      {"zero\u200Bwidth", "zerowidth"},
      {"日本", "??"},
      {"smile ☺ house ⌂", "smile ? house ?"},  // CP437's control-code glyphs stay out of text
      {"bad \xFF\xFE byte \xC3", "bad ?? byte ?"},
      {"overlong \xC0\xAF", "overlong ??"},
      {"surrogate \xED\xA0\x80", "surrogate ???"},
      {"line\r\nnext\x01", "line\r\nnext"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437FromUtf8(c.utf8), c.cp437) << c.utf8;
}

TEST(MailCharsetTest, EveryCp437CharacterAboveAsciiRoundTrips) {
  std::string all;
  // Covers 0x20 to 0xFF without 0x7F, 223 bytes in all; two bytes sharing one character would fail
  // the comparison.
  for (int c = 0x20; c < 0x100; ++c) {
    if (c != 0x7F) all += static_cast<char>(c);
  }
  EXPECT_EQ(Cp437FromUtf8(Utf8FromCp437(all)), all.substr(0, all.size() - 1) + " ")
      << "0xFF, the no-break space, comes back as a plain blank";
}

}  // namespace
}  // namespace orvik::bridge
