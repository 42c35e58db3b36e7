// The administration program on its screen, once start-up has found the
// gateway: the cursor saved and hidden, the help facility defined, Esc
// enabled, the frame built, the lists loaded, the list browser run until
// Esc, the frame closed and the cursor given back.
#pragma once

#include "admin/admin_context.h"
#include "tui/window_kit.h"

namespace orvik {

// The exit status of the run: 0.
int RunScreens(WindowKit& kit, AdminContext& context);

}  // namespace orvik
