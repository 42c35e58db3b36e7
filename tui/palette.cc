/*
 * Keeps the colour defaults of Palette and, for monochrome, replaces four of its roles.
 */
#include "tui/palette.h"

namespace orvik {

Palette ChoosePalette(bool monochrome) {
  Palette palette;
  if (monochrome) {
    palette.highlight = 14;
    palette.title = 14;
    palette.boxBackground = 0;
    palette.titleBackground = 0;
  }
  return palette;
}

}  // namespace orvik
