/*
 * Keeps a scrolling log inside a screen rectangle by scrolling first and then writing on the
 * bottom row.
 */
#include "tui/text_window.h"

#include <algorithm>

namespace orvik {

void ScrollTextWindow(Screen& screen, const TextWindow& window, uint8_t blankAttribute) {
  // Runs downwards, so each row is read before it is overwritten.
  for (int row = window.top; row < window.bottom; ++row) {
    for (int column = window.left; column <= window.right; ++column) {
      screen.Put(row, column, screen.At(row + 1, column));
    }
  }
  screen.Fill(window.bottom, window.left, window.bottom, window.right, ' ', blankAttribute);
}

void WriteTextWindowLine(Screen& screen, const TextWindow& window, const std::string& text,
                         uint8_t attribute, uint8_t blankAttribute) {
  const size_t width = static_cast<size_t>(window.width());
  size_t start = 0;
  // Runs once even for an empty text; 25 characters at width 10 take three passes of 10, 10 and 5.
  do {
    ScrollTextWindow(screen, window, blankAttribute);
    const size_t length = std::min(width, text.size() - start);
    screen.Write(window.bottom, window.left, text.substr(start, length), attribute);
    start += length;
  } while (start < text.size());
}

}  // namespace orvik
