// CP437: the PC's code page as the screen shows it. Every one of the 256
// characters has a glyph, control codes and box-drawing characters included;
// this maps them to Unicode for a terminal and back for typed input.
#pragma once

#include <cstdint>
#include <string>

namespace orvik {

// The code point the character shows as. 0x00 shows as a blank (U+0020).
char32_t Cp437ToUnicode(uint8_t character);
// The CP437 character that shows as `codePoint`; false when there is none.
// Printable ASCII maps to itself; U+0020 gives 0x20, never 0x00.
bool UnicodeToCp437(char32_t codePoint, uint8_t* character);
// Appends the UTF-8 encoding of a code point (at most U+10FFFF, no surrogates).
void AppendUtf8(char32_t codePoint, std::string* out);
// The UTF-8 form of one character, and of a whole CP437 text.
std::string Cp437ToUtf8(uint8_t character);
std::string Cp437TextToUtf8(const std::string& text);

}  // namespace orvik
