/*
 * Keeps the table of list entries and runs the main screen on it. LoadListTable fills
 * context.listTable from the gateway's files; RunListBrowser then takes one pick at a time and
 * passes it to the settings form or the delete question. A saved or deleted list is changed in the
 * table as well, without reading or sorting it again.
 */
#include "admin/list_browser.h"

#include <algorithm>

#include "admin/dialogs.h"
#include "admin/help_categories.h"
#include "admin/list_settings_form.h"
#include "admin/list_window.h"
#include "admin/subscriber_table.h"
#include "mail/list_files.h"
#include "mail/mail_directory.h"
#include "tui/pick_list.h"

namespace orvik {
namespace {

constexpr uint8_t kBrowserFrame = 0x1F;
constexpr uint8_t kBrowserText = 0x17;
constexpr uint8_t kBrowserBar = 0x71;

PickListSpec BrowserSpec() {
  return ListWindowSpec({kBrowserFrame, kBrowserText, kBrowserBar}, kBrowserTitle);
}

void AddList(WindowKit& kit, AdminContext& context) {
  // Checked before the form opens, so that nothing is typed or saved for a list the table could
  // not take.
  if (context.listTable.size() >= kMaxLists) {
    NoticeBox(kit, "There is room for no more than 100 lists");
    return;
  }
  std::string entry;
  if (ListSettingsForm(kit, context, &entry)) context.listTable.push_back(entry);
}

void DeleteList(WindowKit& kit, AdminContext& context, int selected) {
  kit.PushHelpCategory();
  kit.SelectHelpCategory(kHelpDeleteQuestion);
  // A reference into the table, so it must not be used after the erase below. The list's name is
  // the entry up to its first blank: "NEWS     - Weekly" gives "NEWS".
  std::string& entry = context.listTable[selected];
  // Only Y deletes; N, Enter and the 0 of Esc keep the list.
  if (ConfirmBox(kit, "Delete " + entry + "? [N,y]", 'N') == 'Y') {
    // Whatever could not be deleted stays; the list leaves the table all the same.
    (void)DeleteListFiles(*context.dos, GatewayDirectory(context),
                          entry.substr(0, entry.find(' ')));
    context.listTable.erase(context.listTable.begin() + selected);
  }
  kit.PopHelpCategory();
}

// By the entry's text with A to Z folded to a to z.
void SortListTable(std::vector<std::string>* entries) {
  // Stable, so entries that fold to the same text keep the order they were found in.
  std::stable_sort(
      entries->begin(), entries->end(),
      [](const std::string& a, const std::string& b) { return FoldedEntry(a) < FoldedEntry(b); });
}

}  // namespace

void LoadListTable(AdminContext& context) {
  context.listTable.clear();
  std::vector<std::string> names;
  (void)FindListNames(*context.dos, GatewayDirectory(context), &names);
  for (const std::string& name : names) {
    // Applied before the sort, so the names kept are the first ones found, not the first in the
    // alphabet.
    if (context.listTable.size() >= kMaxLists) break;
    std::string description;
    bool found = false;
    std::vector<std::string> lines;
    // A list whose settings cannot be read, or are empty, is still shown, with a blank
    // description.
    if (ReadSettingsFileLines(*context.dos, GatewayDirectory(context), name, &found, &lines).ok() &&
        !lines.empty()) {
      description = lines[0];
    }
    context.listTable.push_back(ListEntryText(name, description));
  }
  SortListTable(&context.listTable);
}

void RunListBrowser(WindowKit& kit, AdminContext& context) {
  const PickListSpec spec = BrowserSpec();
  for (;;) {
    // Declared inside the loop, so the bar is back on the first entry after each action.
    int selected = 0;
    const Key key =
        PickTableEntry(kit, context, spec, context.listTable,
                       "Esc=Exit   Enter=Change   Ins=Add   Del=Delete   F1=Help", &selected);
    if (key == Key::kEscape) break;
    // Ins is tested before the empty table is, since the first list has to be added from there.
    if (key == Key::kInsert) {
      AddList(kit, context);
    } else if (selected < 0) {
      continue;
    } else if (key == Key::kDelete) {
      DeleteList(kit, context, selected);
    } else {
      // The form works on a copy, and the table takes it over only after a save.
      std::string entry = context.listTable[selected];
      if (ListSettingsForm(kit, context, &entry)) context.listTable[selected] = entry;
    }
  }
}

}  // namespace orvik
