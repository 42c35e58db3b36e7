/*
 * Runs a form as one key loop over its fields, editing each value in place in the caller's vector.
 * Run pads the values to their masks' widths and draws them; Read then sends the keys that move on
 * or finish to Leave and Check and the rest to Edit. Between keys a value is exactly as wide as
 * its mask, since position_ indexes both. The cursor leaves a field only through Check, which can
 * hold it there; a cancel skips the check.
 */
#include "tui/form.h"

#include <algorithm>

#include "common/text.h"
#include "platform/ascii_case.h"
#include "tui/error_popup.h"

namespace orvik {
namespace {

class FormReader {
 public:
  FormReader(WindowKit& kit, WindowId window, std::vector<FormField>& fields,
             const FormColours& colours)
      : kit_(kit), window_(window), fields_(fields), colours_(colours) {}

  FormResult Run() {
    // EnterField(0) needs a field to index, so a form without any is accepted at once.
    if (fields_.empty()) return FormResult::kAccepted;
    for (size_t i = 0; i < fields_.size(); ++i) {
      fields_[i].value = PadRight(fields_[i].value, fields_[i].mask.size());
      Draw(i, colours_.field);
    }
    bool cursorWasShown = kit_.cursorShown();
    kit_.ShowCursor(true);
    EnterField(0);
    FormResult result = Read();
    // Read can end with the field still in the editing colour; a cancel, for one, redraws nothing.
    Draw(current_, colours_.field);
    kit_.ShowCursor(cursorWasShown);
    return result;
  }

 private:
  FormField& Current() { return fields_[current_]; }
  int Width() { return static_cast<int>(Current().mask.size()); }

  void Draw(size_t index, uint8_t attribute) {
    const FormField& field = fields_[index];
    kit_.windows().Write(window_, field.row, field.column, field.value, attribute);
  }

  void PlaceCursor() { kit_.PlaceCursor(window_, Current().row, Current().column + position_); }

  void EnterField(size_t index) {
    current_ = index;
    position_ = 0;
    if (Current().helpCategory != 0) kit_.SelectHelpCategory(Current().helpCategory);
    Draw(current_, colours_.editing);
    PlaceCursor();
  }

  // Runs the current field's check; false when it refuses the value.
  bool Check() {
    FormField& field = Current();
    if (!field.check) return true;
    std::string message = field.check(&field.value);
    // The check may have changed the value's length, so it is brought back to the mask's width
    // before it is drawn or indexed again.
    field.value = PadRight(field.value, field.mask.size());
    Draw(current_, colours_.editing);
    if (message.empty()) return true;
    WindowStack& windows = kit_.windows();
    ShowErrorPopup(kit_, windows.ScreenRow(window_, field.row),
                   windows.ScreenColumn(window_, field.column), message);
    PlaceCursor();
    return false;
  }

  void Leave(int step) {
    if (!Check()) return;
    Draw(current_, colours_.field);
    int count = static_cast<int>(fields_.size());
    // Adding count keeps the sum from going negative: from field 0 of 3, step -1 gives (0 - 1 + 3)
    // % 3 = 2, the last field.
    EnterField(static_cast<size_t>((static_cast<int>(current_) + step + count) % count));
  }

  // A character moved by Backspace, Del or Ins into a position whose mask
  // refuses it becomes a blank.
  void KeepToMask() {
    FormField& field = Current();
    for (size_t i = 0; i < field.value.size(); ++i) {
      if (!MaskAccepts(field.mask[i], field.value[i])) field.value[i] = ' ';
    }
  }

  void Type(char typed) {
    FormField& field = Current();
    // The mask sees the character as typed, so 'y' passes a 'Y' position and is upper-cased only
    // afterwards.
    if (!MaskAccepts(field.mask[position_], typed)) {
      kit_.Beep();
      return;
    }
    char stored = field.conversion == FieldConversion::kUpperCase || field.mask[position_] == 'Y'
                      ? AsciiUpper(typed)
                      : typed;
    if (inserting_) {
      // The last character is pushed out to keep the width: X typed at position 1 of ABCD gives
      // AXBC.
      field.value.insert(static_cast<size_t>(position_), 1, stored);
      field.value.pop_back();
      KeepToMask();
    } else {
      field.value[position_] = stored;
    }
    position_ = std::min(position_ + 1, Width() - 1);
  }

  void RemoveAt(int at) {
    FormField& field = Current();
    // Removing at position 1 turns ABCD into ACD and a blank. With mask Y? and value NX, removing
    // at 0 moves the X under the Y, where KeepToMask blanks it.
    field.value.erase(static_cast<size_t>(at), 1);
    field.value.push_back(' ');
    KeepToMask();
  }

  void Edit(const KeyEvent& event) {
    switch (event.key) {
      case Key::kChar:
        Type(static_cast<char>(event.character));
        break;
      case Key::kLeft:
        position_ = std::max(position_ - 1, 0);
        break;
      case Key::kRight:
        position_ = std::min(position_ + 1, Width() - 1);
        break;
      case Key::kHome:
        position_ = 0;
        break;
      case Key::kEnd: {
        size_t last = Current().value.find_last_not_of(' ');
        // One past the last non-blank, but never off the field: AB in a width of 5 gives 2, a full
        // ABCDE gives 4 rather than 5.
        position_ =
            last == std::string::npos ? 0 : std::min(static_cast<int>(last) + 1, Width() - 1);
        break;
      }
      case Key::kBackspace:
        if (position_ == 0) return;
        --position_;
        RemoveAt(position_);
        break;
      case Key::kDelete:
        RemoveAt(position_);
        break;
      case Key::kInsert:
        inserting_ = !inserting_;
        break;
      default:
        return;
    }
    Draw(current_, colours_.editing);
    PlaceCursor();
  }

  FormResult Read() {
    KeyEvent event;
    while (kit_.ReadKey(&event)) {
      switch (event.key) {
        case Key::kEnter:
          if (current_ + 1 < fields_.size()) {
            Leave(1);
          } else if (Check()) {
            return FormResult::kAccepted;
          }
          break;
        case Key::kTab:
        case Key::kDown:
          Leave(1);
          break;
        case Key::kBackTab:
        case Key::kUp:
          Leave(-1);
          break;
        case Key::kCtrlEnter:
        case Key::kF10:
          if (Check()) return FormResult::kAccepted;
          break;
        case Key::kEscape:
          if (kit_.escapeEnabled()) return FormResult::kCancelled;
          break;
        default:
          Edit(event);
          break;
      }
    }
    // A false from ReadKey ends the form as a cancel even while Esc is switched off.
    return FormResult::kCancelled;
  }

  WindowKit& kit_;
  WindowId window_;
  std::vector<FormField>& fields_;
  const FormColours& colours_;
  size_t current_ = 0;
  int position_ = 0;
  // Kept for the whole form: EnterField resets position_ but not this.
  bool inserting_ = false;
};

}  // namespace

bool MaskAccepts(char mask, char typed) {
  if (typed == ' ') return true;
  if (mask == 'Y') return typed == 'Y' || typed == 'N' || typed == 'y' || typed == 'n';
  return true;
}

FormResult ReadForm(WindowKit& kit, WindowId window, std::vector<FormField>* fields,
                    const FormColours& colours) {
  return FormReader(kit, window, *fields, colours).Run();
}

}  // namespace orvik
