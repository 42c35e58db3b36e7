// The kit's error pop-up: a small window titled "[ Error ]" near the place
// the error concerns, bright white on red, with a beep. Any key closes it;
// the key is not passed on, and neither help nor hot keys act on it.
#pragma once

#include <string>

#include "tui/window_kit.h"

namespace orvik {

inline constexpr uint8_t kErrorAttribute = 0x4F;

// `row` and `column` are the screen cell the error is about (0-based); the
// pop-up opens below that row when there is room, else above it.
void ShowErrorPopup(WindowKit& kit, int row, int column, const std::string& message);

}  // namespace orvik
