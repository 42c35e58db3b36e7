// Plain forms of characters CP437 has no glyph for: "e" for U+0113, "..."
// for the ellipsis, "EUR" for the euro sign.
#pragma once

namespace orvik::bridge {

// The ASCII text that stands for the code point (possibly empty, for an
// invisible character); nullptr when there is none.
const char* TransliterationOf(char32_t codePoint);

}  // namespace orvik::bridge
