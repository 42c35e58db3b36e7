/*
 * Puts up a two-word message for the time of a slow step; the caller keeps the returned id and
 * hands it back to take the window down.
 */
#include "admin/dialogs.h"

namespace orvik {
namespace {

constexpr uint8_t kBoxAttribute = 0x4F;
constexpr uint8_t kBlinkingText = 0xCF;

}  // namespace

WindowId OpenPleaseWaitBox(WindowKit& kit) {
  WindowId box = kit.windows().Open(DialogSpec(6, 35, 9, 44, kBoxAttribute, Border::kDouble));
  kit.windows().WriteCentred(box, 0, "Please", kBlinkingText);
  kit.windows().WriteCentred(box, 1, "Wait", kBlinkingText);
  return box;
}

void ClosePleaseWaitBox(WindowKit& kit, WindowId box) { kit.windows().Close(box); }

}  // namespace orvik
