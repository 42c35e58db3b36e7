// Text input that runs on over the inner rows of a window: printable
// characters (blank to '~') are echoed and kept, Backspace takes the last
// one back, Enter ends the text; Esc (once the kit lets it) and an ended
// keyboard end it empty. Other keys are ignored, as are characters beyond
// the length allowed or the room the window has.
#pragma once

#include <cstddef>
#include <string>

#include "tui/window_kit.h"

namespace orvik {

// Reads into *text from inner row 0, column 0 of `window`, in the window's
// attribute, the cursor shown while it waits. False when the text was
// ended by Esc (then *text is empty).
bool ReadWrappedText(WindowKit& kit, WindowId window, size_t maxLength, std::string* text);

}  // namespace orvik
