// The CP437 glyph table and its reverse.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orvik {
namespace {

// Glyphs of 0x00-0x1F and 0x7F-0xFF; 0x20-0x7E are ASCII.
constexpr char16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};
// Indexed by the character minus 0x80: 0xE1 reads kHigh[0x61], which is U+00DF. The row comments
// give the character of each row's first entry.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};
constexpr char16_t kDelete = 0x2302;

using ReverseTable = std::array<std::pair<char32_t, uint8_t>, 256>;

// Sorted by code point; 0x00 is left out by sorting it after 0x20 so that a
// blank always maps back to the ordinary space.
const ReverseTable& Reverse() {
  // Built on the first call and kept for the rest of the run; C++ initializes a static local once
  // even when several threads get here together.
  static const ReverseTable table = [] {
    ReverseTable result;
    for (int c = 0; c < 256; ++c) {
      result[c] = {Cp437ToUnicode(static_cast<uint8_t>(c)), static_cast<uint8_t>(c)};
    }
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      // The search in UnicodeToCp437 lands on the first of equal code points, so the order of ties
      // decides which character is given back; 0x00 counts as 256 here and comes last.
      return (a.second == 0 ? 256 : a.second) < (b.second == 0 ? 256 : b.second);
    });
    return result;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t character) {
  if (character < 0x20) return kLow[character];
  if (character < 0x7F) return character;
  if (character == 0x7F) return kDelete;
  // The tests above leave only 0x80 to 0xFF, so the index stays within 0 to 127.
  return kHigh[character - 0x80];
}

bool UnicodeToCp437(char32_t codePoint, uint8_t* character) {
  // The table holds these as well; answering them here saves the search. U+007F is left to the
  // table, which has no such entry: 0x7F shows as U+2302, and that code point gives it back.
  if (codePoint >= 0x20 && codePoint < 0x7F) {
    *character = static_cast<uint8_t>(codePoint);
    return true;
  }
  const ReverseTable& table = Reverse();
  auto found = std::lower_bound(
      table.begin(), table.end(), codePoint,
      [](const std::pair<char32_t, uint8_t>& entry, char32_t key) { return entry.first < key; });
  // lower_bound gives the first entry not below the key, hence the test for equality. A control
  // code such as U+000A ends here with false and leaves *character as it was.
  if (found == table.end() || found->first != codePoint) return false;
  *character = found->second;
  return true;
}

void AppendUtf8(char32_t codePoint, std::string* out) {
  if (codePoint < 0x80) {
    out->push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    // Six bits go into each trailing byte and the rest into the lead byte: U+2592 gives E2 96 92.
    out->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

std::string Cp437ToUtf8(uint8_t character) {
  std::string out;
  AppendUtf8(Cp437ToUnicode(character), &out);
  return out;
}

// Line ends are turned into glyphs too: 0x0A comes out as the three bytes of U+25D9 and not as a
// line feed, so a text must be split into lines before the call if they matter.
std::string Cp437TextToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(Cp437ToUnicode(static_cast<uint8_t>(c)), &out);
  return out;
}

}  // namespace orvik
