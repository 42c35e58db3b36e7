// The subscriber editor: a pick list of the subscribers of the list the
// settings form shows (AdminContext::currentListName), opened with F3 on
// top of the form. Ins adds an address, Del deletes the highlighted one;
// on leaving, the changes are saved when the administrator says so, and
// the form gives F3 its action back.
#pragma once

#include "admin/admin_context.h"
#include "tui/window_kit.h"

namespace orvik {

inline constexpr char kSubscribersTitle[] = "[ List Subscribers ]";
inline constexpr char kAddUserTitle[] = "[ Add User to List ]";

void RunSubscriberEditor(WindowKit& kit, AdminContext& context);

}  // namespace orvik
