// The window the administration program shows its tables in: the lists of
// the browser and the subscribers of the editor share its place and shape
// and differ in colours and title, and are worked with the same keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "admin/admin_context.h"
#include "tui/pick_list.h"

namespace orvik {

struct ListWindowColours {
  uint8_t frame;  // the frame and the title
  uint8_t text;
  uint8_t bar;  // the selection bar
};

// A shadowed window from row 5 column 13 to row 19 column 67.
PickListSpec ListWindowSpec(const ListWindowColours& colours, const std::string& title);

// One pick in a table window, under the browser's help with `keys` on the
// key line (cleared afterwards). Ins and Del end the pick on the entry
// under the bar as Enter does. Answers what ended it: Key::kEscape,
// Key::kInsert, Key::kDelete or Key::kEnter. The bar starts on `*selected`,
// which receives the entry under it (-1 when the table is empty).
Key PickTableEntry(WindowKit& kit, const AdminContext& context, const PickListSpec& spec,
                   const std::vector<std::string>& entries, const std::string& keys, int* selected);

}  // namespace orvik
