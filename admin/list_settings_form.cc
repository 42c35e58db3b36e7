/*
 * Shows a list's settings as a form and writes them back to the gateway's files. ListSettingsForm
 * loops: ShowForm edits one ListFormValues, the tests that need several values or the files
 * follow, and SaveList does the writing; a refused form comes back with the other values kept. All
 * values stay texts, and ReadListFormValues and SaveList must agree on their order in the settings
 * file. F3 reaches the subscriber editor through context.currentListName, which is set before each
 * showing.
 */
#include "admin/list_settings_form.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "admin/dialogs.h"
#include "admin/help_categories.h"
#include "admin/subscriber_editor.h"
#include "admin/subscriber_table.h"
#include "common/text.h"
#include "mail/list_files.h"
#include "mail/mail_directory.h"
#include "tui/form.h"

namespace orvik {
namespace {

constexpr uint8_t kFormAttribute = 0x1F;
constexpr FormColours kFieldColours{0x17, 0x71};
constexpr int kFieldColumn = 17;

// The number a text starts with, as decimal text: "007" gives "7", "12x"
// "12", "abc" and blanks "0".
std::string DecimalText(const std::string& text) {
  // strtol takes a sign as well, so "-5" stays "-5".
  return std::to_string(std::strtol(text.c_str(), nullptr, 10));
}

// A check may rewrite the value in place and answers the complaint to show; an empty answer
// accepts the value, so this one never refuses.
std::string RemoveTrailingBlanks(std::string* value) {
  *value = TrimRight(*value);
  return "";
}

std::string CheckName(std::string* value) {
  *value = TrimRight(*value);
  // Tested after trimming, so a name of blanks counts as missing.
  if (value->empty()) return "This field is required!";
  if (!IsValidListName(*value)) return "Not a name a list can have!";
  return "";
}

// Corrects the field instead of refusing it: "64K" becomes "64", and an empty field becomes "0",
// which the form labels as no attachments.
std::string CheckSizeLimit(std::string* value) {
  *value = DecimalText(TrimRight(*value));
  return "";
}

// A line of the settings file, or the new-list value when it is missing or empty.
std::string LineOr(const std::vector<std::string>& lines, size_t index, const std::string& value) {
  // The index is tested first, so a file with too few lines is not read past its end. A line of
  // blanks counts as empty.
  if (index >= lines.size() || Trim(lines[index]).empty()) return value;
  return Trim(lines[index]);
}

void DrawForm(WindowKit& kit, WindowId window, const ListFormValues& values, bool newList) {
  WindowStack& windows = kit.windows();
  struct Label {
    int row, column;
    const char* text;
  };
  // These rows go with the rows ShowForm gives its fields: "(Y/N):" on row 6 stands before the
  // approval field on row 6. Moving one means moving the other.
  static const Label kLabels[] = {
      {0, 11, "Name:"},
      {1, 4, "Description:"},
      {2, 2, "Administrator:"},
      {3, 3, "List Address:"},
      {5, 2, "Subscriptions must be approved by Administrator?"},
      {6, 10, "(Y/N):"},
      {7, 2, "Attachment Size Limit in KB?"},
      {8, 22, "(0 = No Attachments)"},
      {9, 2, "Log Messages to History File?"},
      {10, 10, "(Y/N):"},
      {11, 2, "Default Replies to List Address?"},
      {12, 10, "(Y/N):"},
      {13, 2, "Allow Subscribers to Distribute to List?"},
      {14, 10, "(Y/N):"},
  };
  for (const Label& label : kLabels)
    windows.Write(window, label.row, label.column, label.text, kFormAttribute);
  // An existing list's name is drawn as plain text, because its files are found by that name and
  // ShowForm makes a field for it only when the list is new.
  if (!newList) windows.Write(window, 0, kFieldColumn, values.name, kFormAttribute);
  windows.DrawRule(window, 15, 0, 76, kFormAttribute);
  windows.WriteCentred(window, 16, "Esc=Cancel   Ctrl-Enter=Accept   F3=Subscribers   F1=Help",
                       kFormAttribute);
}

FormField Field(int row, int width, char mask, FieldConversion conversion, int help,
                const std::string& value,
                std::function<std::string(std::string*)> check = nullptr) {
  FormField field;
  field.row = row;
  field.column = kFieldColumn;
  field.mask = std::string(width, mask);
  field.conversion = conversion;
  field.helpCategory = help;
  field.check = std::move(check);
  field.value = value;
  return field;
}

// Shows the form once; false when it was cancelled.
bool ShowForm(WindowKit& kit, ListFormValues* values, bool newList) {
  WindowId window = kit.windows().Open(DialogSpec(4, 1, 22, 77, kFormAttribute));
  DrawForm(kit, window, *values, newList);

  const FieldConversion upper = FieldConversion::kUpperCase;
  const FieldConversion none = FieldConversion::kNone;
  // fields[i] and targets[i] belong together by index, so the two must grow in step; the copying
  // back after the form relies on it.
  std::vector<std::string*> targets;
  std::vector<FormField> fields;
  if (newList) {
    fields.push_back(Field(0, 8, '?', upper, kHelpListName, values->name, CheckName));
    targets.push_back(&values->name);
  }
  auto add = [&](FormField field, std::string* target) {
    fields.push_back(std::move(field));
    targets.push_back(target);
  };
  add(Field(1, 24, '?', none, kHelpDescription, values->description, RemoveTrailingBlanks),
      &values->description);
  add(Field(2, 50, '?', none, kHelpAdministrator, values->administrator, RemoveTrailingBlanks),
      &values->administrator);
  add(Field(3, 50, '?', none, kHelpAdministrator, values->listAddress, RemoveTrailingBlanks),
      &values->listAddress);
  add(Field(6, 1, 'Y', upper, kHelpApproval, values->approval), &values->approval);
  add(Field(8, 4, '?', upper, kHelpSizeLimit, values->sizeLimit, CheckSizeLimit),
      &values->sizeLimit);
  add(Field(10, 1, 'Y', upper, kHelpHistoryLog, values->historyLog), &values->historyLog);
  add(Field(12, 1, 'Y', upper, kHelpRepliesToList, values->repliesToList), &values->repliesToList);
  add(Field(14, 1, 'Y', upper, kHelpDistribute, values->distribute), &values->distribute);

  FormResult result = ReadForm(kit, window, &fields, kFieldColours);
  kit.windows().Close(window);
  // Done whatever the result was; after a cancel the caller leaves its loop without using the
  // values.
  for (size_t i = 0; i < fields.size(); ++i) *targets[i] = TrimRight(fields[i].value);
  return result == FormResult::kAccepted;
}

// Writes the list's files; false (with the notice shown) when one could
// not be written.
bool SaveList(WindowKit& kit, AdminContext& context, const ListFormValues& values, WindowId wait) {
  Dos& dos = *context.dos;
  const std::string gatewayDir = GatewayDirectory(context);
  // The path is worked out here just for the notice. Files written before the one that failed stay
  // as they are.
  auto failed = [&](ListFile file) {
    std::string path;
    (void)ListFilePath(gatewayDir, values.name, file, &path);
    ClosePleaseWaitBox(kit, wait);
    NoticeBox(kit, "Error creating file " + path);
    return false;
  };
  if (!SaveSettingsFile(
           dos, gatewayDir, values.name,
           {values.description, values.administrator, values.approval, values.sizeLimit,
            values.historyLog, values.repliesToList, values.distribute})
           .ok()) {
    return failed(ListFile::kSettings);
  }
  if (!SaveListAddress(dos, gatewayDir, values.name, values.listAddress).ok()) {
    return failed(ListFile::kListAddress);
  }
  std::string history;
  // The last character of the history path is cut off before the directory is made. The result is
  // ignored, so a directory that is already there does not stop the save.
  if (HistoryDirectory(gatewayDir, values.name, &history).ok()) {
    (void)dos.MakeDirectory(history.substr(0, history.size() - 1));
  }
  // Comes before LoadSubscribers, so that a new list has a file to load. The browser also
  // recognises a list by this file.
  if (!EnsureSubscribersFile(dos, gatewayDir, values.name).ok()) {
    return failed(ListFile::kSubscribers);
  }
  if (!values.administrator.empty()) {
    SubscriberTable table;
    // Adds the administrator once: an address already in the table is not added again. A table
    // that could not be loaded is left alone, not written over, and the save still counts as done.
    if (LoadSubscribers(dos, gatewayDir, values.name, context.defaultHost, &table).ok() &&
        !HoldsEntry(table, values.administrator)) {
      // A full list does not fail the save; the settings are already written and the administrator
      // is just not added.
      if (table.entries.size() >= kMaxSubscribers) {
        NoticeBox(kit, "The list is full: 5000 subscribers");
      } else {
        table.entries.push_back(values.administrator);
        // The new entry was put at the end, so the table is sorted before it is written.
        SortSubscribers(&table.entries);
        if (!SaveSubscribers(dos, gatewayDir, values.name, context.defaultHost, &table).ok()) {
          return failed(ListFile::kSubscribers);
        }
      }
    }
  }
  return true;
}

}  // namespace

std::string ListEntryText(const std::string& name, const std::string& description) {
  char entry[128];
  // The widths are minimums: "NEWS" and "Weekly" are padded to 8 and 30, which with the " - "
  // makes 41 characters. A longer description is not cut at 30, but the buffer ends the entry at
  // 127.
  std::snprintf(entry, sizeof entry, "%-8s - %-30s", name.c_str(), description.c_str());
  return entry;
}

ListFormValues ReadListFormValues(const AdminContext& context, const std::string& name) {
  ListFormValues values;
  values.name = name;
  bool found = false;
  std::vector<std::string> lines;
  const std::string gatewayDir = GatewayDirectory(context);
  // Without a readable settings file the defaults of ListFormValues stay, with just the name
  // filled in.
  if (ReadSettingsFileLines(*context.dos, gatewayDir, name, &found, &lines).ok() && found) {
    values.description = LineOr(lines, 0, "");
    values.administrator = LineOr(lines, 1, "");
    // Passing the present value as the fallback keeps the defaults in one place, ListFormValues.
    // Only the first letter is kept, as the field is one position wide: "Yes" gives "Y".
    values.approval = LineOr(lines, 2, values.approval).substr(0, 1);
    values.sizeLimit = DecimalText(LineOr(lines, 3, values.sizeLimit));
    values.historyLog = LineOr(lines, 4, values.historyLog).substr(0, 1);
    values.repliesToList = LineOr(lines, 5, values.repliesToList).substr(0, 1);
    values.distribute = LineOr(lines, 6, values.distribute).substr(0, 1);
  }
  std::string address;
  bool exists = false;
  if (ReadListAddress(*context.dos, gatewayDir, name, &address, &exists).ok() && exists) {
    values.listAddress = address;
  }
  return values;
}

bool ListSettingsForm(WindowKit& kit, AdminContext& context, std::string* entry) {
  kit.PushHelpCategory();
  // An empty entry has no blank to stop at, so the name comes out empty, and that is what marks a
  // new list.
  const std::string name = entry->substr(0, entry->find_first_of(" \t"));
  const bool newList = name.empty();
  ListFormValues values = newList ? ListFormValues() : ReadListFormValues(context, name);

  // Declared before it is assigned because the action captures itself, to put itself back on F3
  // after the editor. It is captured by reference, so F3 has to be released before this function
  // returns.
  WindowKit::HotKeyAction subscribers;
  subscribers = [&kit, &context, &subscribers]() {
    if (context.currentListName.empty()) {
      NoticeBox(kit, "Save the new list first, then press F3");
    } else {
      // The editor runs without F3, which has its action back afterwards.
      kit.RemoveHotKey(Key::kF3);
      RunSubscriberEditor(kit, context);
      kit.SetHotKey(Key::kF3, subscribers);
    }
    return KeyEvent{};
  };
  bool saved = false;
  for (;;) {
    kit.SelectHelpCategory(kHelpListForm);
    kit.SetHotKey(Key::kF3, subscribers);
    // Set before each showing because F3 acts on it. A new list's name is empty on the first
    // round, so F3 then asks for a save instead of opening the editor.
    context.currentListName = values.name;
    bool accepted = ShowForm(kit, &values, newList);
    kit.RemoveHotKey(Key::kF3);
    if (!accepted) break;
    // Normalized before saving, so that the settings file and the subscriber table get the same
    // text. An empty address stays empty, since it means there is no administrator.
    if (!values.administrator.empty()) {
      values.administrator = NormalizeAddress(values.administrator, context.defaultHost);
    }
    WindowId wait = OpenPleaseWaitBox(kit);
    // Only a new list is tested, because an existing one would find its own settings file and be
    // refused.
    if (newList) {
      bool found = false;
      std::vector<std::string> lines;
      if (ReadSettingsFileLines(*context.dos, GatewayDirectory(context), values.name, &found,
                                &lines)
              .ok() &&
          found) {
        ClosePleaseWaitBox(kit, wait);
        NoticeBox(kit, "Discussion List Already Exists!");
        // Only the name is emptied, so the form comes back with the other values as typed.
        values.name.clear();
        continue;
      }
    }
    // This rule spans two fields, so it is tested here and not in a check function, which sees a
    // single value.
    if (values.approval == "Y" && values.administrator.empty()) {
      ClosePleaseWaitBox(kit, wait);
      NoticeBox(kit, "No Administrator defined to approve descriptions!");
      continue;
    }
    saved = SaveList(kit, context, values, wait);
    ClosePleaseWaitBox(kit, wait);
    // The entry changes only after a complete save, so the browser's table keeps its old text
    // otherwise.
    if (saved) *entry = ListEntryText(values.name, values.description);
    // A failed save ends the form as well, with false as the answer.
    break;
  }
  kit.PopHelpCategory();
  return saved;
}

}  // namespace orvik
