#include "admin/dialogs.h"

namespace orvik {
namespace {

constexpr uint8_t kBoxAttribute = 0x4F;
constexpr uint8_t kBlinkingText = 0xCF;

}  // namespace

WindowId OpenPleaseWaitBox(WindowKit& kit) {
  WindowSpec spec;
  spec.top = 6;
  spec.left = 35;
  spec.bottom = 9;
  spec.right = 44;
  spec.border = Border::kDouble;
  spec.frameAttribute = kBoxAttribute;
  spec.attribute = kBoxAttribute;
  spec.shadow = true;
  WindowId box = kit.windows().Open(spec);
  kit.windows().WriteCentred(box, 0, "Please", kBlinkingText);
  kit.windows().WriteCentred(box, 1, "Wait", kBlinkingText);
  return box;
}

void ClosePleaseWaitBox(WindowKit& kit, WindowId box) { kit.windows().Close(box); }

}  // namespace orvik
