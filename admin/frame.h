// The frame of the administration program's screen: the shaded background,
// the title window on rows 0 to 3 and the key line window on rows 22 to 24
// whose inner row names the keys of the screen that has the focus. It is
// built once after start-up and closed just before the exit.
#pragma once

#include "admin/admin_context.h"
#include "tui/window_kit.h"

namespace orvik {

inline constexpr char kProgramTitle[] = "Orvikon Discussion Lists v2.10";
inline constexpr uint8_t kBackgroundAttribute = 0x13;
inline constexpr uint8_t kBackgroundCharacter = 0xB0;
inline constexpr uint8_t kFrameWindowAttribute = 0x31;

// Opens the three windows into context->frame.
void BuildFrame(WindowKit& kit, AdminContext* context);
// Closes them, key line first.
void CloseFrame(WindowKit& kit, AdminContext* context);

}  // namespace orvik
