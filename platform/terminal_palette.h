// Terminal palette: how a PC attribute byte (background << 4 | foreground,
// bit 3 bright foreground, bit 7 bright background) is shown with what a
// terminal offers. The PC numbers its colours blue-green-red, terminals
// red-green-blue, so the two are mapped, not copied.
//
// Colour pairs are numbered so that pair 0, the terminal's default pair, is
// light grey on black (7 on 0), the attribute text most often has.
#pragma once

#include <cstdint>

namespace orvik {

enum class TerminalColours {
  kMonochrome,  // no colours: bold, underline and reverse only
  kEight,       // 8 colours: bright foreground as bold, bright background lost
  kSixteen,     // 16 colours and 256 pairs: every PC colour as itself
};

struct TerminalStyle {
  int pair = 0;        // colour pair (0 in monochrome)
  int foreground = 7;  // terminal colour numbers of the pair
  int background = 0;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool invisible = false;  // shown as a blank (monochrome: foreground = background)
  bool operator==(const TerminalStyle&) const = default;
};

// The number of colour pairs a mode uses (pairs 0 to PairCount - 1).
int PairCount(TerminalColours colours);
// The pair number for terminal colours (foreground, background) in a mode.
int PairNumber(TerminalColours colours, int foreground, int background);
TerminalStyle StyleFor(uint8_t attribute, TerminalColours colours);

}  // namespace orvik
