// Single-key prompts: waiting for one key of a few, echoed where the cursor
// stands. Other keys are ignored; Enter gives the default answer; Esc (once
// the kit lets it) and an ended keyboard give no answer.
#pragma once

#include <string_view>

#include "tui/window_kit.h"

namespace orvik {

// Waits with the cursor at (row, column) of `window` for a character of
// `accepted` and answers it in upper case (letters a to z only), echoing the
// character there in the window's attribute. Enter answers defaultAnswer in
// upper case, without echo; no answer is 0.
char PromptKey(WindowKit& kit, WindowId window, int row, int column, std::string_view accepted,
               char defaultAnswer);

}  // namespace orvik
