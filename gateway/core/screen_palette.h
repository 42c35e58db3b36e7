// The gateway screen's colours. The palette is chosen once, when the screen
// is drawn: a monochrome adapter gets intensity instead of colours.
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace orvik {

struct ScreenPalette {
  int normal = 7;           // field text
  int highlight = 15;       // frames, labels, product lines in the debug window
  int title = 1;            // title texts, date and time
  int boxBackground = 1;    // Job Status and debug boxes
  int titleBackground = 3;  // title box

  uint8_t Field() const { return MakeAttribute(normal, boxBackground); }
  uint8_t BoxFrame() const { return MakeAttribute(highlight, boxBackground); }
  uint8_t TitleFrame() const { return MakeAttribute(highlight, titleBackground); }
  uint8_t TitleText() const { return MakeAttribute(title, titleBackground); }
  // Debug window lines that begin with the product name.
  uint8_t WindowHighlight() const { return MakeAttribute(highlight, 0); }
};

ScreenPalette ChooseScreenPalette(bool monochrome);

// Fixed attributes of the screen, the same in both palettes.
inline constexpr uint8_t kPlainAttribute = 0x07;       // 7 on 0: cleared and restored screen
inline constexpr uint8_t kStatusLineAttribute = 0x70;  // 0 on 7
inline constexpr uint8_t kWindowAttribute = 0x07;      // debug window text

}  // namespace orvik
