/*
 * Lets the user change an in-memory copy of one list's subscribers, one key at a time. The loop
 * passes the table to the add and delete steps, which each tell whether they changed it; the file
 * is touched only by the load at the start and by the save offered at the end. The pick list is
 * called afresh after each key, so it shows the entries as they then stand.
 */
#include "admin/subscriber_editor.h"

#include "admin/dialogs.h"
#include "admin/help_categories.h"
#include "admin/list_window.h"
#include "admin/subscriber_table.h"
#include "mail/list_files.h"
#include "mail/mail_directory.h"
#include "tui/pick_list.h"
#include "tui/text_input.h"

namespace orvik {
namespace {

constexpr uint8_t kListFrame = 0x4F;
constexpr uint8_t kListText = 0x47;
constexpr uint8_t kListBar = 0x74;
constexpr uint8_t kAddUserAttribute = 0x2F;
constexpr size_t kMaxAddressLength = 255;

PickListSpec SubscriberListSpec() {
  return ListWindowSpec({kListFrame, kListText, kListBar}, kSubscribersTitle);
}

// Reads an address and puts it in the table; true when it added one.
bool AddUser(WindowKit& kit, AdminContext& context, SubscriberTable* table) {
  // Tested before the window opens, so that nobody types an address that cannot be taken.
  if (table->entries.size() >= kMaxSubscribers) {
    NoticeBox(kit, "The list is full: 5000 subscribers");
    return false;
  }
  kit.PushHelpCategory();
  kit.SelectHelpCategory(kHelpAddUser);
  WindowId window = kit.windows().Open(DialogSpec(10, 5, 15, 70, kAddUserAttribute));
  kit.windows().SetTitle(window, kAddUserTitle, kAddUserAttribute);
  std::string text;
  (void)ReadWrappedText(kit, window, kMaxAddressLength, &text);
  kit.windows().Close(window);
  kit.PopHelpCategory();

  // Only the text decides what happens: blank input normalises to an empty entry and adds nothing,
  // and an address already held is dropped without a notice. Both return false, so they alone do
  // not lead to the save question.
  std::string entry = NormalizeAddress(text, context.defaultHost);
  if (entry.empty() || HoldsEntry(*table, entry)) return false;
  table->entries.push_back(std::move(entry));
  SortSubscribers(&table->entries);
  return true;
}

// `selected` must be a valid index into the entries; the caller filters out negative values. True
// only when the entry was erased.
bool DeleteUser(WindowKit& kit, SubscriberTable* table, int selected) {
  kit.PushHelpCategory();
  kit.SelectHelpCategory(kHelpDeleteQuestion);
  bool deleted = false;
  if (ConfirmBox(kit, "Delete " + table->entries[selected] + "? [Y,n]", 'Y') == 'Y') {
    table->entries.erase(table->entries.begin() + selected);
    deleted = true;
  }
  kit.PopHelpCategory();
  return deleted;
}

void AskToSave(WindowKit& kit, AdminContext& context, SubscriberTable* table) {
  kit.PushHelpCategory();
  kit.SelectHelpCategory(kHelpSaveQuestion);
  WindowId box = OpenConfirmBox(kit, "Save Changes? [Y,n]");
  char answer = AskConfirmBox(kit, box, 'Y', false);
  std::string failure;
  if (answer == 'Y') {
    // SaveSubscribers would refuse this table as well; testing here gives the user the real reason
    // instead of a message about creating a file.
    if (!table->loadFailed.empty()) {
      failure = "Not saved: the subscribers could not be read";
    } else if (!SaveSubscribers(*context.dos, GatewayDirectory(context), context.currentListName,
                                context.defaultHost, table)
                    .ok()) {
      std::string path;
      (void)ListFilePath(GatewayDirectory(context), context.currentListName, ListFile::kSubscribers,
                         &path);
      failure = "Error creating " + path;
    }
  }
  // The question stays up during the save and is closed before a failure notice opens.
  kit.windows().Close(box);
  if (!failure.empty()) NoticeBox(kit, failure);
  kit.PopHelpCategory();
}

}  // namespace

void RunSubscriberEditor(WindowKit& kit, AdminContext& context) {
  bool changed = false;
  SubscriberTable table;
  WindowId wait = OpenPleaseWaitBox(kit);
  Status loaded = LoadSubscribers(*context.dos, GatewayDirectory(context), context.currentListName,
                                  context.defaultHost, &table);
  ClosePleaseWaitBox(kit, wait);
  // The editor still opens after a failed load, on an empty table whose loadFailed is set, so
  // changes made there are refused when saving.
  if (!loaded.ok()) NoticeBox(kit, "The subscribers could not be read");

  const PickListSpec spec = SubscriberListSpec();
  for (;;) {
    int selected = 0;
    const Key key = PickTableEntry(kit, context, spec, table.entries,
                                   "Esc=Exit   Ins=Add   Del=Delete   F1=Help", &selected);
    if (key == Key::kEscape) break;
    if (key == Key::kInsert) {
      // The call stands before `|| changed` on purpose: the other way round, the first change
      // would short-circuit every later call, and Ins would do nothing.
      changed = AddUser(kit, context, &table) || changed;
    } else if (key == Key::kDelete && selected >= 0) {
      changed = DeleteUser(kit, &table, selected) || changed;
    }
  }
  if (changed) AskToSave(kit, context, &table);
}

}  // namespace orvik
