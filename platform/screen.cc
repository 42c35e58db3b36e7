// The screen buffer: clipping and the generation counter.
#include "platform/screen.h"

#include <algorithm>

namespace orvik {
namespace {

bool Inside(int row, int column) {
  return row >= 1 && row <= Screen::kRows && column >= 1 && column <= Screen::kColumns;
}

// Row 1, column 1 is cell 0 and row 2, column 1 is cell 80. Nothing is checked here, so callers
// must have clipped the position first.
int Index(int row, int column) { return (row - 1) * Screen::kColumns + (column - 1); }

}  // namespace

Screen::Screen() { cells_.fill(Cell{}); }

Cell Screen::At(int row, int column) const {
  return Inside(row, column) ? cells_[Index(row, column)] : Cell{};
}

void Screen::Put(int row, int column, Cell cell) {
  if (!Inside(row, column)) return;
  cells_[Index(row, column)] = cell;
  ++generation;
}

void Screen::Write(int row, int column, const std::string& text, uint8_t attribute) {
  if (row < 1 || row > kRows) return;
  bool changed = false;
  // Text that starts left of the screen loses its first characters, as on the right.
  for (size_t i = 0; i < text.size(); ++i) {
    // "ABCD" written at column -1 puts "C" in column 1 and "D" in column 2.
    int at = column + static_cast<int>(i);
    if (at > kColumns) break;
    if (at < 1) continue;
    cells_[Index(row, at)] = Cell{static_cast<uint8_t>(text[i]), attribute};
    changed = true;
  }
  // One write counts as one change however long the text is, and a text wholly off the screen
  // counts as none, which spares a redraw.
  if (changed) ++generation;
}

void Screen::Fill(int top, int left, int bottom, int right, uint8_t character, uint8_t attribute) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kRows);
  right = std::min(right, kColumns);
  // Clamping turns a rectangle that lies outside into an empty one: rows 26 to 30 become 26 to 25.
  if (top > bottom || left > right) return;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      cells_[Index(row, column)] = Cell{character, attribute};
    }
  }
  ++generation;
}

void Screen::Clear(uint8_t attribute) { Fill(1, 1, kRows, kColumns, ' ', attribute); }

// Positions off the screen read as blanks through At, so the result has to - from + 1 characters,
// or none when from is greater than to.
std::string Screen::RowText(int row, int from, int to) const {
  std::string text;
  for (int column = from; column <= to; ++column) {
    text.push_back(static_cast<char>(At(row, column).character));
  }
  return text;
}

std::string Screen::RowAttributes(int row, int from, int to) const {
  std::string attributes;
  for (int column = from; column <= to; ++column) {
    attributes.push_back(static_cast<char>(At(row, column).attribute));
  }
  return attributes;
}

}  // namespace orvik
