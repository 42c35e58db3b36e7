// The window the administration program shows its tables in: the lists of
// the browser and the subscribers of the editor share its place and shape
// and differ in colours and title.
#pragma once

#include <cstdint>
#include <string>

#include "tui/pick_list.h"

namespace orvik {

struct ListWindowColours {
  uint8_t frame;  // the frame and the title
  uint8_t text;
  uint8_t bar;  // the selection bar
};

// A shadowed window from row 5 column 13 to row 19 column 67.
PickListSpec ListWindowSpec(const ListWindowColours& colours, const std::string& title);

}  // namespace orvik
