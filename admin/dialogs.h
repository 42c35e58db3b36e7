// The small windows every screen of the administration program shares: the
// "Please Wait" box shown while files are read or written, a notice that
// waits for any key, a yes-or-no question, and the key line of the frame.
// Each opens on top of what is there and, once closed, leaves the screen
// as it was.
#pragma once

#include <string>

#include "admin/admin_context.h"
#include "tui/window_kit.h"

namespace orvik {

// Opens the box and answers its window, for ClosePleaseWaitBox.
WindowId OpenPleaseWaitBox(WindowKit& kit);
void ClosePleaseWaitBox(WindowKit& kit, WindowId box);

// Shows the text with "Press any key to continue" and waits for a key;
// F1 meanwhile shows the notice's help. The cursor is hidden while it shows.
void NoticeBox(WindowKit& kit, const std::string& text);

// The question window of ConfirmBox with its prompt, open until the caller
// closes it (a save made while the question still shows).
WindowId OpenConfirmBox(WindowKit& kit, const std::string& prompt);
// Waits in an open question window for Y or N (either case): answers it in
// upper case, echoed; Enter answers the default in upper case; Esc answers
// 0, which callers take as No. With showCursor the cursor is on while it
// waits, and as it was afterwards.
char AskConfirmBox(WindowKit& kit, WindowId box, char defaultAnswer, bool showCursor);
// The usual question: opened, asked with the cursor on, closed.
char ConfirmBox(WindowKit& kit, const std::string& prompt, char defaultAnswer);

// Replaces the text of the key line, centred.
void KeyLine(WindowKit& kit, const AdminContext& context, const std::string& text);

}  // namespace orvik
