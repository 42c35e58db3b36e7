/*
 * Empties the key line before writing, because a shorter centred text would leave the ends of the
 * previous one visible.
 */
#include "admin/dialogs.h"
#include "admin/frame.h"

namespace orvik {

void KeyLine(WindowKit& kit, const AdminContext& context, const std::string& text) {
  kit.windows().ClearInside(context.frame.keyLine);
  kit.windows().WriteCentred(context.frame.keyLine, 0, text, kFrameWindowAttribute);
}

}  // namespace orvik
