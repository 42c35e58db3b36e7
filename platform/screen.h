// Screen: the in-memory 80x25 text screen both programs draw into. A cell is
// a CP437 character and a PC attribute byte (background << 4 | foreground).
// Rows and columns are counted from 1, as the programs' screen layouts are.
// Tests read the buffer; the terminal console (console.h) shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvik {

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

inline uint8_t MakeAttribute(int foreground, int background) {
  return static_cast<uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Screen();
  // Out-of-range positions are ignored on write and read as a blank cell.
  Cell At(int row, int column) const;
  void Put(int row, int column, Cell cell);
  // Writes text from (row, column) in one attribute, cut at the right edge.
  void Write(int row, int column, const std::string& text, uint8_t attribute);
  // Fills a rectangle (inclusive) with one character and attribute.
  void Fill(int top, int left, int bottom, int right, uint8_t character, uint8_t attribute);
  void Clear(uint8_t attribute);
  // The characters of a row (columns `from` to `to`, inclusive) as a string.
  std::string RowText(int row, int from = 1, int to = kColumns) const;
  // The attributes of a row (columns `from` to `to`, inclusive), one byte per cell.
  std::string RowAttributes(int row, int from = 1, int to = kColumns) const;
  // All cells, row by row from the top; what the screen encoder compares.
  const std::array<Cell, kColumns * kRows>& cells() const { return cells_; }

  // Cursor (row, column) and visibility; the attribute used by text output.
  int cursorRow = 1, cursorColumn = 1;
  bool cursorVisible = true;
  uint8_t currentAttribute = 0x07;
  // True when the (emulated) adapter is monochrome; chosen by the backend.
  bool monochrome = false;
  // Bumped on every change, so a backend redraws only after changes.
  uint64_t generation = 0;
  // Bumped for every beep; the backend rings the terminal's bell once for
  // each beep since it last showed the buffer.
  uint64_t bells = 0;

 private:
  std::array<Cell, kColumns * kRows> cells_;
};

}  // namespace orvik
