// Screen encoder: what a terminal must be told to turn one screen into
// another. The changed cells come out as runs, each one row's consecutive
// changed cells of one attribute, in reading order. The terminal console
// writes only these; tests check them without a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace orvik {

struct ScreenRun {
  int row = 1, column = 1;  // of the first cell, counted from 1
  uint8_t attribute = 0x07;
  std::string characters;  // CP437, one byte per cell
  bool operator==(const ScreenRun&) const = default;
};

// The runs that turn `previous` into `next`; every cell of `next` when
// `previous` is null (the first drawing, or after the terminal was reset).
std::vector<ScreenRun> EncodeChanges(const Screen* previous, const Screen& next);

}  // namespace orvik
