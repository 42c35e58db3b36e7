/*
 * Gives the tables of lists and of subscribers one window shape and one way of picking.
 * PickTableEntry lets Ins and Del end the pick while it runs, then turns the pick's result and the
 * recorded key into the single key its caller acts on.
 */
#include "admin/list_window.h"

#include "admin/dialogs.h"
#include "admin/help_categories.h"

namespace orvik {

PickListSpec ListWindowSpec(const ListWindowColours& colours, const std::string& title) {
  PickListSpec spec;
  spec.window.top = 5;
  spec.window.left = 13;
  spec.window.bottom = 19;
  spec.window.right = 67;
  spec.window.frameAttribute = colours.frame;
  spec.window.attribute = colours.text;
  spec.window.shadow = true;
  spec.barAttribute = colours.bar;
  spec.title = title;
  spec.titleAttribute = colours.frame;
  return spec;
}

Key PickTableEntry(WindowKit& kit, const AdminContext& context, const PickListSpec& spec,
                   const std::vector<std::string>& entries, const std::string& keys,
                   int* selected) {
  kit.SelectHelpCategory(kHelpListBrowser);
  KeyLine(kit, context, keys);
  // A key left over from an earlier pick would make Enter look like Ins or Del.
  kit.ClearRecordedHotKey();
  kit.SetRecordingHotKey(Key::kInsert);
  kit.SetRecordingHotKey(Key::kDelete);
  PickResult result = PickFromList(kit, spec, entries, selected);
  kit.RemoveHotKey(Key::kInsert);
  kit.RemoveHotKey(Key::kDelete);
  KeyLine(kit, context, "");
  // Leaving is tested first, so it is answered as Esc whatever key was recorded.
  if (result == PickResult::kLeft) return Key::kEscape;
  const Key hotKey = kit.recordedHotKey();
  return hotKey == Key::kInsert || hotKey == Key::kDelete ? hotKey : Key::kEnter;
}

}  // namespace orvik
