// Pick lists: the bar and its keys, scrolling of long tables, Esc only once
// the kit lets it through, and hot keys that end the pick on the bar.
#include "tui/pick_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tui/kit_fixture.h"

namespace orvik {
namespace {

using ::orvik::testing::KitFixture;
using ::orvik::testing::RowAttributes;
using ::orvik::testing::RowText;
namespace keys = ::orvik::testing::keys;

// The browser's pick list: 13 inner rows of 53 columns.
PickListSpec BrowserList() {
  // The border takes rows 5 and 19 and columns 13 and 67, so entries show on rows 6 to 18 and
  // columns 14 to 66. The page steps and screen positions checked in the tests below follow from
  // these numbers.
  PickListSpec spec;
  spec.window.top = 5;
  spec.window.left = 13;
  spec.window.bottom = 19;
  spec.window.right = 67;
  spec.window.frameAttribute = 0x1F;
  spec.window.attribute = 0x17;
  spec.window.shadow = true;
  spec.barAttribute = 0x71;
  spec.title = "[ Discussion Lists ]";
  spec.titleAttribute = 0x1F;
  return spec;
}

std::vector<std::string> Entries(int count) {
  std::vector<std::string> entries;
  // Numbering starts at 0, so the number in an entry's name is also its index in the list.
  for (int i = 0; i < count; ++i) entries.push_back("ENTRY" + std::to_string(i));
  return entries;
}

TEST(PickList, DrawsEntriesWithTheBarAndClosesItsWindow) {
  // A patterned background makes the final comparison meaningful: blank cells left behind by the
  // closed window or its shadow would differ from it.
  KitFixture f(0xB0, 0x13);
  Screen before = f.screen;
  f.kit.EnableEscape();
  f.keyboard.Type(keys::kEscape);
  int selected = 0;
  EXPECT_EQ(
      PickFromList(f.kit, BrowserList(), {"AB       - first", "A_B      - second"}, &selected),
      PickResult::kLeft);
  // The list is gone once the pick returns, so its looks are checked on the screen kept at the
  // first wait, before Esc was handled.
  const Screen& shown = f.AtWait(0);
  EXPECT_EQ(RowText(shown, 6, 13, 40), "\xB3 AB       - first          ");
  EXPECT_EQ(RowAttributes(shown, 6, 14, 66), std::string(53, '\x71'));
  EXPECT_EQ(RowText(shown, 7, 14, 32), " A_B      - second ");
  EXPECT_EQ(RowAttributes(shown, 7, 14, 66), std::string(53, '\x17'));
  // The title's 20 characters are centred in 53 columns: 16 border characters fill columns 14 to
  // 29, and the title takes 30 to 49.
  EXPECT_EQ(RowText(shown, 5, 29, 51), "\xC4[ Discussion Lists ]\xC4\xC4");
  EXPECT_EQ(RowAttributes(shown, 20, 15, 15), "\x08");
  EXPECT_EQ(f.screen.cells(), before.cells());
}

// A page is the 13 inner rows. With 40 entries, PgDn from 0 goes to 13, 26 and 39, so the fourth
// press is the one that has to stop at the last entry; PgUp from 39 gives 26.
TEST(PickList, KeysMoveTheBarAndEnterPicksTheEntryUnderIt) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int start;
    int picked;
  } cases[] = {
      {"enter at once", {keys::kEnter}, 0, 0},
      {"starts where asked", {keys::kEnter}, 7, 7},
      {"down twice", {keys::kDown, keys::kDown, keys::kEnter}, 0, 2},
      {"up stops at the first", {keys::kUp, keys::kUp, keys::kEnter}, 1, 0},
      {"down stops at the last", {keys::kEnd, keys::kDown, keys::kEnter}, 0, 39},
      {"end then home", {keys::kEnd, keys::kHome, keys::kEnter}, 5, 0},
      {"page down", {keys::kPageDown, keys::kEnter}, 0, 13},
      {"page down stops at the last",
       {keys::kPageDown, keys::kPageDown, keys::kPageDown, keys::kPageDown, keys::kEnter},
       0,
       39},
      {"page up from the end", {keys::kEnd, keys::kPageUp, keys::kEnter}, 0, 26},
      {"page up stops at the first", {keys::kPageUp, keys::kEnter}, 5, 0},
      {"other keys do nothing", {"x", keys::kTab, keys::kF3, keys::kEnter}, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KitFixture f;
    f.keyboard.TypeEach(c.keys);
    // The same variable carries the starting entry in and the picked one out.
    int selected = c.start;
    EXPECT_EQ(PickFromList(f.kit, BrowserList(), Entries(40), &selected), PickResult::kPicked);
    EXPECT_EQ(selected, c.picked);
  }
}

// With 20 entries on 13 rows, the first row can show entry 7 at most (20 - 13). Wait n shows the
// screen after n keys have been handled, so each check below looks at the effect of the key before
// it.
TEST(PickList, LongTablesScrollSoThatTheBarStaysInView) {
  KitFixture f;
  f.keyboard.TypeEach({keys::kEnd, keys::kUp, keys::kHome, keys::kPageDown, keys::kEnter});
  int selected = 0;
  EXPECT_EQ(PickFromList(f.kit, BrowserList(), Entries(20), &selected), PickResult::kPicked);
  auto shows = [](const Screen& screen, int row, const std::string& entry) {
    // Both column bounds are inclusive, so this reads one cell more than the entry's length: the
    // leading space and then the entry.
    return RowText(screen, row, 14, 14 + static_cast<int>(entry.size())) == " " + entry;
  };
  // At the end: entries 7 to 19, the bar on the last inner row.
  const Screen& atEnd = f.AtWait(1);
  EXPECT_TRUE(shows(atEnd, 6, "ENTRY7"));
  EXPECT_TRUE(shows(atEnd, 18, "ENTRY19"));
  EXPECT_EQ(RowAttributes(atEnd, 18, 14, 14), "\x71");
  // One up: the page stays, the bar moves.
  const Screen& oneUp = f.AtWait(2);
  EXPECT_TRUE(shows(oneUp, 6, "ENTRY7"));
  EXPECT_EQ(RowAttributes(oneUp, 17, 14, 14), "\x71");
  // Page down from the top: a page on, as far as the table goes.
  const Screen& paged = f.AtWait(4);
  EXPECT_TRUE(shows(paged, 6, "ENTRY7"));
  // The bar moves a full page to entry 13 while the view stops at entry 7, which puts the bar on
  // row 6 + (13 - 7) = 12.
  EXPECT_EQ(RowAttributes(paged, 12, 14, 14), "\x71");  // ENTRY13
  EXPECT_EQ(selected, 13);
}

TEST(PickList, EscLeavesOnlyOnceTheKitLetsIt) {
  KitFixture f;
  // Were Esc let through here, the pick would end at once as left; instead Down and Enter still
  // arrive and pick entry 1.
  f.keyboard.TypeEach({keys::kEscape, keys::kDown, keys::kEnter});
  int selected = 0;
  EXPECT_EQ(PickFromList(f.kit, BrowserList(), Entries(3), &selected), PickResult::kPicked);
  EXPECT_EQ(selected, 1);

  f.kit.EnableEscape();
  f.keyboard.TypeEach({keys::kDown, keys::kEscape});
  EXPECT_EQ(PickFromList(f.kit, BrowserList(), Entries(3), &selected), PickResult::kLeft);
}

// A recording hot key ends the pick with the same result as Enter, so the caller tells them apart
// by the key the kit recorded.
TEST(PickList, RecordingHotKeysEndThePickOnTheBar) {
  KitFixture f;
  f.kit.SetRecordingHotKey(Key::kInsert);
  f.kit.SetRecordingHotKey(Key::kDelete);
  f.keyboard.TypeEach({keys::kDown, keys::kDelete});
  int selected = 0;
  EXPECT_EQ(PickFromList(f.kit, BrowserList(), Entries(3), &selected), PickResult::kPicked);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(f.kit.recordedHotKey(), Key::kDelete);

  // Cleared first, so that finding no key after the next pick shows that Enter records none.
  f.kit.ClearRecordedHotKey();
  f.keyboard.Type(keys::kEnter);
  EXPECT_EQ(PickFromList(f.kit, BrowserList(), Entries(3), &selected), PickResult::kPicked);
  EXPECT_EQ(f.kit.recordedHotKey(), Key::kNone);

  // An empty table: Ins still ends the pick, on no entry.
  f.keyboard.Type(keys::kInsert);
  EXPECT_EQ(PickFromList(f.kit, BrowserList(), {}, &selected), PickResult::kPicked);
  // An index of -1 stands for no entry, so a caller must check it before using it, even though the
  // result says picked.
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(f.kit.recordedHotKey(), Key::kInsert);

  f.kit.RemoveHotKey(Key::kInsert);
  f.kit.ClearRecordedHotKey();
  // Enter is needed after Ins because a removed hot key no longer ends the pick. The result would
  // be the same either way; only the recorded key shows which of the two ended it.
  f.keyboard.TypeEach({keys::kInsert, keys::kEnter});
  EXPECT_EQ(PickFromList(f.kit, BrowserList(), Entries(3), &selected), PickResult::kPicked);
  EXPECT_EQ(f.kit.recordedHotKey(), Key::kNone);
}

// No keys are typed and Esc is not enabled, yet the pick returns as left instead of waiting on.
// The kit's ended flag is what distinguishes this from a user leaving with Esc.
TEST(PickList, AnEndedKeyboardLeavesWithoutAPick) {
  KitFixture f;
  int selected = 0;
  EXPECT_EQ(PickFromList(f.kit, BrowserList(), Entries(3), &selected), PickResult::kLeft);
  EXPECT_TRUE(f.kit.keyboardEnded());
}

}  // namespace
}  // namespace orvik
