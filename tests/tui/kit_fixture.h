// A windowing kit on a screen buffer of its own, with keys typed through
// the key decoder (tests/support/typed_keyboard.h).
#pragma once

#include <string>
#include <vector>

#include "tests/support/typed_keyboard.h"
#include "tui/window_kit.h"

namespace orvik::testing {

struct KitFixture {
  // The screen starts filled with one character, the kit's bottom layer.
  explicit KitFixture(uint8_t character = ' ', uint8_t attribute = 0x07)
      : screen(Filled(character, attribute)), keyboard(&screen), kit(screen, keyboard) {}

  static Screen Filled(uint8_t character, uint8_t attribute) {
    Screen filled;
    filled.Fill(1, 1, Screen::kRows, Screen::kColumns, character, attribute);
    return filled;
  }

  Screen screen;
  TypedKeyboard keyboard;
  WindowKit kit;

  // The screen as it was at the n-th wait for a key, the first being 0.
  const Screen& AtWait(size_t n) const { return keyboard.waits().at(n); }
};

}  // namespace orvik::testing
