// Forms: input fields at fixed places of a window, read one after the
// other. A field has a mask of one character per position: 'Y' takes Y, N,
// y or n (kept upper case), '?' (and any other mask character) takes any
// character; a blank is taken everywhere. A conversion may upper-case what is typed. Every field
// shows its value, padded with blanks to the mask's width (a longer value is cut), in the form's
// field colour; the field being edited shows in the editing colour with the cursor in it.
//
// Keys: characters replace the one under the cursor, which moves on (and
// stays on the last position); a character the mask refuses beeps. Left and
// Right move in the field, Home to its start, End past its last non-blank;
// Backspace and Del remove a character, the rest moving left; Ins switches
// between replacing and inserting. Enter, Tab and Down go to the next field
// (Enter on the last field accepts the form), Shift-Tab and Up to the one
// before, both ways round the ends. Ctrl-Enter and F10 accept; Esc (once the
// kit lets it) cancels.
//
// A field's check runs when the cursor leaves the field and when the form
// is accepted while the cursor is in it. It may rewrite the value (what it
// leaves is shown); a refusal shows its message in the error pop-up and the
// cursor stays in the field. Entering a field selects its help category.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tui/window_kit.h"

namespace orvik {

enum class FieldConversion { kNone, kUpperCase };

struct FormField {
  int row = 0, column = 0;  // inner cell of the form's window where the field starts
  std::string mask;         // its width is the field's width
  FieldConversion conversion = FieldConversion::kNone;
  int helpCategory = 0;  // 0 keeps the kit's category as it is
  // Answers an empty text to let the value stand, or the message that
  // refuses it. Without a check every value stands.
  std::function<std::string(std::string* value)> check;
  // In: what the field shows at first. Out: as accepted, padded to the
  // field's width.
  std::string value;
};

struct FormColours {
  uint8_t field = 0x17;
  uint8_t editing = 0x71;
};

enum class FormResult { kAccepted, kCancelled };

// Reads the fields of a form drawn in `window`, starting in the first one.
// After a cancel the values are as far as they were edited.
FormResult ReadForm(WindowKit& kit, WindowId window, std::vector<FormField>* fields,
                    const FormColours& colours);

// Whether a mask position takes a character (before conversion).
bool MaskAccepts(char mask, char typed);

}  // namespace orvik
