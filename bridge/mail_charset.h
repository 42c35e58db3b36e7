// Mail text across the bridge: CP437 inside, UTF-8 outside. Unlike the
// screen's mapping, control characters stay control characters (TAB, CR,
// LF, FF pass unchanged; other C0 codes and DEL are dropped), so a line
// structure survives both ways.
#pragma once

#include <string>
#include <string_view>

namespace orvik::bridge {

// CP437 text as UTF-8: 0x20-0x7E as themselves, 0x80-0xFF as the glyphs
// CP437 shows (box drawing, accented letters, Greek, symbols).
std::string Utf8FromCp437(std::string_view text);

// UTF-8 text as CP437: characters CP437 has map to it; others are
// transliterated where a plain form exists (curly quotes, dashes, ellipsis,
// accented letters CP437 lacks to their base letter, "EUR" for the euro
// sign), else "?". Malformed UTF-8 bytes each become "?"; never fails.
std::string Cp437FromUtf8(std::string_view text);

}  // namespace orvik::bridge
