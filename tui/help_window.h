// The help window: the page of one help category in a window of its own,
// drawn with the kit's help set-up (tui/window_kit.h). The page scrolls with
// Up, Down, PgUp, PgDn, Home and End; Tab and Right choose the next
// reference, Shift-Tab and Left the one before; Enter shows the chosen
// reference's page and Backspace goes back to the page before; Esc closes
// the window, whatever the kit's Esc switch says. A category the file lacks,
// or a file that cannot be read or is malformed, gives a page that says so.
#pragma once

#include "platform/file_system.h"
#include "tui/help_file.h"

namespace orvik {

class WindowKit;

// Where the help window lies, border included.
inline constexpr int kHelpTop = 2, kHelpLeft = 5, kHelpBottom = 21, kHelpRight = 74;

// Reads the help file anew, shows the category's page and returns when the
// window has been closed, with the cursor as it was.
void ShowHelpWindow(WindowKit& kit, FileSystem& fs, int category);

}  // namespace orvik
