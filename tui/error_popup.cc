#include "tui/error_popup.h"

#include <algorithm>

namespace orvik {

void ShowErrorPopup(WindowKit& kit, int row, int column, const std::string& message) {
  const std::string title = "[ Error ]";
  // A blank either side of the message, and room for the title.
  int width = std::max(static_cast<int>(message.size()), static_cast<int>(title.size())) + 4;
  width = std::min(width, Screen::kColumns - 2);
  // Below the row when the pop-up and its shadow fit, else above it.
  const int top = row + 3 + 1 < Screen::kRows ? row + 1 : std::max(0, row - 3);
  // The shadow takes two columns to the right.
  const int left = std::clamp(column, 0, Screen::kColumns - 2 - width);
  WindowStack& windows = kit.windows();
  WindowId window = windows.Open(DialogSpec(top, left, top + 2, left + width - 1, kErrorAttribute));
  windows.SetTitle(window, title, kErrorAttribute);
  windows.Write(window, 0, 1, message, kErrorAttribute);
  bool cursorWasShown = kit.cursorShown();
  kit.ShowCursor(false);
  kit.Beep();
  KeyEvent event;
  (void)kit.ReadRawKey(&event);
  windows.Close(window);
  kit.ShowCursor(cursorWasShown);
}

}  // namespace orvik
