// The pick list: a window of entries, one per inner row, with a selection
// bar. Up and Down move the bar by one entry, PgUp and PgDn by a window's
// height (the page moving with it), Home and End to the first and the last
// entry; the page scrolls so that the bar is always in view. Enter picks the
// entry under the bar, Esc (once the kit lets it) leaves without a pick.
// Hot keys set in the kit work while the list waits; one that records
// itself and passes Enter on ends the pick on the highlighted entry.
//
// The window opens when the pick starts and is closed when it ends. An
// empty list shows an empty window, and Enter still ends the pick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tui/window_kit.h"

namespace orvik {

struct PickListSpec {
  WindowSpec window;
  uint8_t barAttribute = 0x70;
  std::string title;  // centred on the top border, when not empty
  uint8_t titleAttribute = 0x07;
};

enum class PickResult { kPicked, kLeft };

// Each entry shows one blank in from the border, cut at the window's edge;
// the bar covers the whole inner row. `*selected` gives the entry the bar
// starts on and receives the one picked (-1 when the list is empty).
PickResult PickFromList(WindowKit& kit, const PickListSpec& spec,
                        const std::vector<std::string>& entries, int* selected);

}  // namespace orvik
