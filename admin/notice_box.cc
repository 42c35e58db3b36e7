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
  WindowSpec spec;
  spec.top = 15;
  spec.left = 10;
  spec.bottom = 18;
  spec.right = 60;
  spec.border = Border::kDouble;
  spec.frameAttribute = kFrameAttribute;
  spec.attribute = kFrameAttribute;
  spec.shadow = true;
  WindowId box = kit.windows().Open(spec);
  kit.windows().WriteCentred(box, 0, text, kTextAttribute);
  kit.windows().WriteCentred(box, 1, "Press any key to continue", kTextAttribute);
  KeyEvent event;
  (void)kit.ReadKey(&event);
  kit.windows().Close(box);
  kit.PopHelpCategory();
  kit.ShowCursor(cursorWasShown);
}

}  // namespace orvik
