// The list browser: the main screen, a pick list of the gateway's
// discussion lists from which lists are added, changed and deleted; ending
// it ends the program. It is built on the list files module; until that is
// in, a window says that the browser comes in the next build, and Esc
// leaves it.
#pragma once

#include "admin/admin_context.h"
#include "tui/window_kit.h"

namespace orvik {

inline constexpr char kBrowserTitle[] = "[ Discussion Lists ]";

// Reads the lists of the gateway, while the "Please Wait" box shows.
void LoadListTable(AdminContext& context);
// Runs until the administrator leaves with Esc.
void RunListBrowser(WindowKit& kit, AdminContext& context);

}  // namespace orvik
