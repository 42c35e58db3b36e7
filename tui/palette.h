// The colours of a screen by role. The palette is chosen once, when a screen
// is drawn: a monochrome adapter gets intensity instead of colours, so every
// role stays readable on either adapter. Screens take their attributes from
// the roles rather than naming colours of their own.
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace orvik {

struct Palette {
  int normal = 7;           // text inside boxes
  int highlight = 15;       // frames, labels, highlighted lines
  int title = 1;            // title texts
  int boxBackground = 1;    // boxes
  int titleBackground = 3;  // title boxes

  uint8_t BoxText() const { return MakeAttribute(normal, boxBackground); }
  uint8_t BoxFrame() const { return MakeAttribute(highlight, boxBackground); }
  uint8_t TitleFrame() const { return MakeAttribute(highlight, titleBackground); }
  uint8_t TitleText() const { return MakeAttribute(title, titleBackground); }
  uint8_t HighlightOnBlack() const { return MakeAttribute(highlight, 0); }
};

Palette ChoosePalette(bool monochrome);

// 7 on 0, the same in both palettes: a cleared screen and the one given back.
inline constexpr uint8_t kPlainAttribute = 0x07;

}  // namespace orvik
