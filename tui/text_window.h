// A scrolling text window: a rectangle of the screen that texts are written
// into as lines of a log. Each text starts a new line on the window's bottom
// row; a text wider than the window continues on the next line; the window
// scrolls up by one line whenever its bottom row is passed. The lines live in
// the screen buffer itself, and nothing outside the rectangle is touched.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace orvik {

// Rows top to bottom and columns left to right, inclusive; left <= right.
struct TextWindow {
  int top = 0, left = 0, bottom = 0, right = 0;
  int width() const { return right - left + 1; }
};

// Scrolls the window up by one line; the new bottom row is blank in
// blankAttribute.
void ScrollTextWindow(Screen& screen, const TextWindow& window, uint8_t blankAttribute);
// Writes text as one or more new lines at the bottom of the window, the
// text in `attribute`, the rest of its last row blank in blankAttribute.
// An empty text gives one blank line.
void WriteTextWindowLine(Screen& screen, const TextWindow& window, const std::string& text,
                         uint8_t attribute, uint8_t blankAttribute);

}  // namespace orvik
