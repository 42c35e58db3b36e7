#include "bridge/mail_charset.h"

#include <cstdint>

#include "bridge/transliteration.h"
#include "platform/cp437.h"

namespace orvik::bridge {

namespace {

// Control characters that shape a text; the others carry nothing a reader sees.
bool IsLayoutControl(uint32_t c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Decodes one UTF-8 sequence at text[*at]; false (and *at past one byte)
// for a malformed, overlong or surrogate sequence.
bool DecodeUtf8(std::string_view text, size_t* at, char32_t* codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(*at);
  size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    *codePoint = lead;
    ++*at;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    ++*at;
    return false;
  }
  if (*at + length > text.size()) {
    ++*at;
    return false;
  }
  for (size_t i = 1; i < length; ++i) {
    const uint8_t next = byte(*at + i);
    if ((next & 0xC0) != 0x80) {
      ++*at;
      return false;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++*at;
    return false;
  }
  *at += length;
  *codePoint = value;
  return true;
}

}  // namespace

std::string Utf8FromCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else if (byte >= 0x80) {
      AppendUtf8(Cp437ToUnicode(byte), &out);
    } else if (IsLayoutControl(byte)) {
      out += c;
    }
  }
  return out;
}

std::string Cp437FromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    char32_t codePoint = 0;
    if (!DecodeUtf8(text, &at, &codePoint)) {
      out += '?';
      continue;
    }
    if (codePoint < 0x80) {
      if ((codePoint >= 0x20 && codePoint < 0x7F) || IsLayoutControl(codePoint)) {
        out += static_cast<char>(codePoint);
      }
      continue;
    }
    if (const char* plain = TransliterationOf(codePoint)) {
      out += plain;
      continue;
    }
    // CP437's glyphs for its control codes and DEL (U+263A, U+2302...) have
    // no place in a text: they would turn into control characters.
    uint8_t character = 0;
    if (UnicodeToCp437(codePoint, &character) && character >= 0x80) {
      out += static_cast<char>(character);
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace orvik::bridge
