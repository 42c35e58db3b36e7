/*
 * Asks yes-or-no questions in steps of opening, asking and closing, so that a caller can keep the
 * question on the screen while it acts on the answer. ConfirmBox runs the steps in order for
 * callers with nothing to do in between.
 */
#include "admin/dialogs.h"
#include "tui/key_prompt.h"

namespace orvik {
namespace {

constexpr uint8_t kBoxAttribute = 0x4F;
// Where the answer is typed: inner row 0, near the right border.
constexpr int kAnswerColumn = 57;

}  // namespace

WindowId OpenConfirmBox(WindowKit& kit, const std::string& prompt) {
  WindowId box = kit.windows().Open(DialogSpec(10, 10, 12, 70, kBoxAttribute));
  kit.windows().WriteCentred(box, 0, prompt, kBoxAttribute);
  return box;
}

char AskConfirmBox(WindowKit& kit, WindowId box, char defaultAnswer, bool showCursor) {
  // Remembered so that the cursor setting of the screen underneath survives the question.
  bool cursorWasShown = kit.cursorShown();
  if (showCursor) kit.ShowCursor(true);
  char answer = PromptKey(kit, box, 0, kAnswerColumn, "YyNn", defaultAnswer);
  kit.ShowCursor(cursorWasShown);
  return answer;
}

char ConfirmBox(WindowKit& kit, const std::string& prompt, char defaultAnswer) {
  WindowId box = OpenConfirmBox(kit, prompt);
  char answer = AskConfirmBox(kit, box, defaultAnswer, true);
  kit.windows().Close(box);
  return answer;
}

}  // namespace orvik
