/*
 * Shows one line of text in a window and waits for a key, then puts the help category and the
 * cursor's visibility back as they were.
 */
#include "admin/dialogs.h"
#include "admin/help_categories.h"

namespace orvik {
namespace {

constexpr uint8_t kFrameAttribute = 0x4E;
constexpr uint8_t kTextAttribute = 0x4F;

}  // namespace

void NoticeBox(WindowKit& kit, const std::string& text) {
  bool cursorWasShown = kit.cursorShown();
  kit.ShowCursor(false);
  kit.PushHelpCategory();
  kit.SelectHelpCategory(kHelpNotice);
  WindowId box = kit.windows().Open(DialogSpec(15, 10, 18, 60, kFrameAttribute, Border::kDouble));
  kit.windows().WriteCentred(box, 0, text, kTextAttribute);
  kit.windows().WriteCentred(box, 1, "Press any key to continue", kTextAttribute);
  // The key and the outcome of the read are both ignored, so a failed read closes the box too.
  KeyEvent event;
  (void)kit.ReadKey(&event);
  kit.windows().Close(box);
  kit.PopHelpCategory();
  kit.ShowCursor(cursorWasShown);
}

}  // namespace orvik
