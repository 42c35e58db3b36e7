/*
 * Starts from the colour defaults and, for monochrome, replaces all but `normal`, giving 14 on 0.
 */
#include "gateway/core/screen_palette.h"

namespace orvik {

ScreenPalette ChooseScreenPalette(bool monochrome) {
  ScreenPalette palette;
  if (monochrome) {
    palette.highlight = 14;
    palette.title = 14;
    palette.boxBackground = 0;
    palette.titleBackground = 0;
  }
  return palette;
}

}  // namespace orvik
