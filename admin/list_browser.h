// The list browser: the main screen, a pick list of the gateway's
// discussion lists from which lists are added (Ins), changed (Enter) and
// deleted with their files (Del); ending it ends the program. A list is
// shown when it has a subscribers file; the table is read once per run,
// sorted by the entry's text with letters folded to lower case, and after
// that changed only here: a new list goes to the end.
#pragma once

#include <string>
#include <vector>

#include "admin/admin_context.h"
#include "tui/window_kit.h"

namespace orvik {

inline constexpr char kBrowserTitle[] = "[ Discussion Lists ]";

// Reads the lists of the gateway, while the "Please Wait" box shows.
void LoadListTable(AdminContext& context);
// Runs until the administrator leaves with Esc.
void RunListBrowser(WindowKit& kit, AdminContext& context);

}  // namespace orvik
