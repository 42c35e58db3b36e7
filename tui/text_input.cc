/*
 * Keeps typed text and its echo in step, using the length of *text as the only position: it gives
 * the cell of the next character, for echo, Backspace and cursor alike. Keys come through the
 * kit's ReadKey, so help and hot keys act during the wait. Once the cursor has been shown, every
 * way out restores its earlier visibility.
 */
#include "tui/text_input.h"

#include <algorithm>

namespace orvik {

bool ReadWrappedText(WindowKit& kit, WindowId window, size_t maxLength, std::string* text) {
  text->clear();
  WindowStack& windows = kit.windows();
  const WindowSpec* spec = windows.Spec(window);
  if (spec == nullptr) return false;
  // Copied now because the Spec pointer may dangle once a hot key's action opens or closes a
  // window.
  uint8_t attribute = spec->attribute;
  int width = std::max(windows.InnerColumns(window), 1);
  size_t room =
      static_cast<size_t>(width) * static_cast<size_t>(std::max(windows.InnerRows(window), 1));
  // At least 1, so placeCursor can divide by width and take room - 1.
  size_t limit = std::min(maxLength, room);
  auto placeCursor = [&] {
    // A full window keeps the cursor on its last cell.
    int at = static_cast<int>(std::min(text->size(), room - 1));
    kit.PlaceCursor(window, at / width, at % width);
  };
  bool cursorWasShown = kit.cursorShown();
  kit.ShowCursor(true);
  placeCursor();
  bool ended = false;
  KeyEvent event;
  while (!ended && kit.ReadKey(&event)) {
    switch (event.key) {
      case Key::kEnter:
        ended = true;
        break;
      case Key::kEscape:
        if (kit.escapeEnabled()) {
          text->clear();
          kit.ShowCursor(cursorWasShown);
          return false;
        }
        break;
      case Key::kBackspace:
        if (text->empty()) break;
        text->pop_back();
        // After the pop, the length is the index of the removed character: 12 left at width 10
        // blanks row 1, column 2.
        windows.Write(window, static_cast<int>(text->size()) / width,
                      static_cast<int>(text->size()) % width, " ", attribute);
        break;
      case Key::kChar:
        if (event.character < ' ' || event.character > '~' || text->size() >= limit) break;
        windows.Write(window, static_cast<int>(text->size()) / width,
                      static_cast<int>(text->size()) % width,
                      std::string(1, static_cast<char>(event.character)), attribute);
        text->push_back(static_cast<char>(event.character));
        break;
      default:
        break;
    }
    placeCursor();
  }
  kit.ShowCursor(cursorWasShown);
  if (!ended) text->clear();
  return ended;
}

}  // namespace orvik
