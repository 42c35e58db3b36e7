// PC attributes to terminal colours and video attributes.
#include "platform/terminal_palette.h"

namespace orvik {
namespace {

// PC colour 0-7 (black, blue, green, cyan, red, magenta, brown, light grey)
// to the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kPcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int PairCount(TerminalColours colours) {
  switch (colours) {
    case TerminalColours::kMonochrome:
      return 1;
    case TerminalColours::kEight:
      return 64;
    case TerminalColours::kSixteen:
      return 256;
  }
  return 1;
}

int PairNumber(TerminalColours colours, int foreground, int background) {
  if (colours == TerminalColours::kMonochrome) return 0;
  int side = colours == TerminalColours::kSixteen ? 16 : 8;
  // XOR 7 swaps (7 on 0) with (0 on 0) so that the former becomes pair 0.
  return (background * side + foreground) ^ 7;
}

TerminalStyle StyleFor(uint8_t attribute, TerminalColours colours) {
  int foreground = attribute & 0x07, background = (attribute >> 4) & 0x07;
  bool brightForeground = (attribute & 0x08) != 0, brightBackground = (attribute & 0x80) != 0;
  TerminalStyle style;
  switch (colours) {
    case TerminalColours::kMonochrome:
      // As a monochrome adapter shows it: dark on light is reverse video,
      // blue on black underlined, equal colours nothing at all.
      style.foreground = 7;
      style.background = 0;
      style.bold = brightForeground;
      if (foreground == background) {
        style.invisible = true;
        style.reverse = background != 0;
      } else if (background > foreground) {
        style.reverse = true;
      } else if (foreground == 1 && background == 0) {
        style.underline = true;
      }
      break;
    case TerminalColours::kEight:
      style.foreground = kPcToTerminal[foreground];
      style.background = kPcToTerminal[background];
      style.bold = brightForeground;
      break;
    case TerminalColours::kSixteen:
      style.foreground = kPcToTerminal[foreground] + (brightForeground ? 8 : 0);
      style.background = kPcToTerminal[background] + (brightBackground ? 8 : 0);
      break;
  }
  style.pair = PairNumber(colours, style.foreground, style.background);
  return style;
}

}  // namespace orvik
