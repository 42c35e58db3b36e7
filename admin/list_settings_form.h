// The list settings form: where a discussion list is created or its
// settings changed. It reads the list's settings and list address files,
// lets the administrator edit the nine values, refuses a new list whose
// name is taken and an approval without an administrator, and saves: the
// settings and list address files written whole, the history directory
// and the subscribers file made when missing, the administrator
// subscribed. F3 opens the subscriber editor on top of it.
#pragma once

#include <string>

#include "admin/admin_context.h"
#include "tui/window_kit.h"

namespace orvik {

// The nine values of the form, as texts.
struct ListFormValues {
  std::string name;
  std::string description;
  std::string administrator;
  std::string listAddress;
  std::string approval = "N";
  std::string sizeLimit = "50";
  std::string historyLog = "Y";
  std::string repliesToList = "Y";
  std::string distribute = "Y";
};

// "%-8s - %-30s" of the name and the description.
std::string ListEntryText(const std::string& name, const std::string& description);
// The values of the list named `name`, the new-list value for every line
// the settings file lacks or has empty.
ListFormValues ReadListFormValues(const AdminContext& context, const std::string& name);

// Opens the form on a browser entry (empty for a new list). True when it
// saved; *entry is then the list's new entry text.
bool ListSettingsForm(WindowKit& kit, AdminContext& context, std::string* entry);

}  // namespace orvik
