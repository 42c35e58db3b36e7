/*
 * Loops over the kit's keys until one answers the prompt, then echoes a typed answer and
 * upper-cases it.
 */
#include "tui/key_prompt.h"

#include <string>

#include "platform/ascii_case.h"

namespace orvik {

char PromptKey(WindowKit& kit, WindowId window, int row, int column, std::string_view accepted,
               char defaultAnswer) {
  kit.PlaceCursor(window, row, column);
  KeyEvent event;
  while (kit.ReadKey(&event)) {
    if (event.key == Key::kEnter) return AsciiUpper(defaultAnswer);
    if (event.key == Key::kEscape && kit.escapeEnabled()) return 0;
    // The character is looked up as typed, before upper-casing, so accepted must list both cases,
    // as in "YyNn", for both to work.
    if (event.key != Key::kChar ||
        accepted.find(static_cast<char>(event.character)) == std::string_view::npos) {
      continue;
    }
    const WindowSpec* spec = kit.windows().Spec(window);
    char typed = static_cast<char>(event.character);
    kit.windows().Write(window, row, column, std::string(1, typed),
                        spec != nullptr ? spec->attribute : 0x07);
    return AsciiUpper(typed);
  }
  return 0;
}

}  // namespace orvik
