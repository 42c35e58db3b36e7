// The debug window: a text window inside the debug box that every status
// line is written into with DEBUG. Each text starts a new line on the
// window's bottom row; a text wider than the window continues on the next
// line; the window scrolls up by one line whenever its bottom row is passed.
// The lines live in the screen buffer itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace orvik {

struct DebugWindowArea {
  int top = 17, left = 4, bottom = 23, right = 78;
  int width() const { return right - left + 1; }
};

// Scrolls the window up by one line; the new bottom row is blank in
// blankAttribute.
void ScrollDebugWindow(Screen& screen, const DebugWindowArea& window, uint8_t blankAttribute);
// Writes text as one or more new lines at the bottom of the window, the
// text in `attribute`, the rest of its last row blank in blankAttribute.
// An empty text gives one blank line.
void WriteDebugWindowText(Screen& screen, const DebugWindowArea& window, const std::string& text,
                          uint8_t attribute, uint8_t blankAttribute);

}  // namespace orvik
