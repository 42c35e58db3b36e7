// The program on its screen: the frame of background, title and key line,
// the list browser with its help, and the way
// out that leaves the screen and the cursor as they were.
#include "admin/screens.h"

#include <gtest/gtest.h>

#include <string>

#include "admin/help_categories.h"
#include "tests/admin/admin_screen_fixture.h"
#include "tui/help_file.h"

namespace orvik {
namespace {

using ::orvik::testing::AdminScreenFixture;
using ::orvik::testing::RowAttributes;
using ::orvik::testing::RowText;
namespace keys = ::orvik::testing::keys;

// Calls RunScreens inside the test process with a scripted keyboard and an in-memory screen. All
// keys are queued before the call, which returns only when they have led out of the program. The
// fixture keeps a picture of the screen for each wait for a key, and AtWait(n) gives the one
// before key n, counted from 0, is taken. Text is compared one byte to a column, with column
// ranges including both ends. The last test leaves the screen aside and checks the kit's help file
// against the categories.
std::string Framed(const std::string& inside) { return "\xB3" + inside + "\xB3"; }

TEST(RunScreens, DrawsTheFrameAndLeavesOnEscWithTheScreenAsItWas) {
  AdminScreenFixture f;
  f.screen.cursorVisible = true;
  // Set before the copy is taken, to a place the program is unlikely to leave the cursor by
  // chance, so that restoring it can be told from not touching it.
  f.screen.cursorRow = 7;
  f.screen.cursorColumn = 9;
  Screen before = f.screen;
  // The "x" means nothing to the browser and must be passed over; Esc then ends the run.
  f.keyboard.TypeEach({"x", keys::kEscape});
  EXPECT_EQ(RunScreens(f.kit, f.context), 0);

  const Screen& shown = f.AtWait(0);
  const std::string title = " Orvikon Discussion Lists v2.10 - List Administration ";
  EXPECT_EQ(RowText(shown, 0),
            "\xDA" + std::string(12, '\xC4') + title + std::string(12, '\xC4') + "\xBF");
  // Between the borders lie 78 columns: 26 blanks, 26 characters of text and 26 blanks.
  EXPECT_EQ(RowText(shown, 1),
            Framed(std::string(26, ' ') + "Gateway LIBRARY of host HQ" + std::string(26, ' ')));
  // This text has 27 characters, which leaves 51 blanks; the odd one goes to the left, 26 against
  // 25.
  EXPECT_EQ(RowText(shown, 2),
            Framed(std::string(26, ' ') + "Mail directory F:\\MHS\\MAIL\\" + std::string(25, ' ')));
  // In an attribute byte the high digit is the background and the low one the foreground, so 31 is
  // blue on cyan, the background's 13 reversed.
  for (int row = 0; row <= 3; ++row) EXPECT_EQ(RowAttributes(shown, row), std::string(80, '\x31'));
  // The background: shade in cyan on blue wherever no window lies.
  EXPECT_EQ(RowText(shown, 4), std::string(80, '\xB0'));
  EXPECT_EQ(RowAttributes(shown, 4), std::string(80, '\x13'));
  // Columns 0 to 12 are 13 cells; the browser's window starts at column 13.
  EXPECT_EQ(RowText(shown, 12, 0, 12), std::string(13, '\xB0'));
  EXPECT_EQ(RowAttributes(shown, 21, 0, 79), std::string(80, '\x13'));
  EXPECT_EQ(RowText(shown, 23), Framed(std::string(11, ' ') +
                                       "Esc=Exit   Enter=Change   Ins=Add   Del=Delete   F1=Help" +
                                       std::string(11, ' ')));
  EXPECT_EQ(RowAttributes(shown, 23), std::string(80, '\x31'));
  // The browser: its window, title and colours; the gateway has no lists.
  EXPECT_EQ(RowText(shown, 5, 13, 67), "\xDA" + std::string(16, '\xC4') + "[ Discussion Lists ]" +
                                           std::string(17, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(shown, 11, 13, 67), "\xB3" + std::string(53, ' ') + "\xB3");
  EXPECT_EQ(RowAttributes(shown, 11, 13, 15), "\x1F\x17\x17");
  // The window's shadow: 55 cells, as wide as the window's columns 13 to 67, but moved two to the
  // right.
  EXPECT_EQ(RowAttributes(shown, 20, 15, 69), std::string(55, '\x08'));
  EXPECT_FALSE(shown.cursorVisible);

  EXPECT_EQ(f.screen.cells(), before.cells());
  EXPECT_TRUE(f.screen.cursorVisible);
  EXPECT_EQ(f.screen.cursorRow, 7);
  EXPECT_EQ(f.screen.cursorColumn, 9);
}

TEST(RunScreens, F1ShowsTheHelpOfTheListsFromTheHelpFile) {
  AdminScreenFixture f;
  // Wait 0 shows the browser, wait 1 the help opened by F1, and wait 2 the browser again after the
  // first Esc; the second Esc leaves.
  f.keyboard.TypeEach({keys::kF1, keys::kEscape, keys::kEscape});
  EXPECT_EQ(RunScreens(f.kit, f.context), 0);
  const Screen& help = f.AtWait(1);
  EXPECT_EQ(RowText(help, 2, 28, 52), "\xC4\xC4[ Discussion Lists ]\xC4\xC4\xC4");
  EXPECT_EQ(RowText(help, 3, 7, 30), "This screen shows the di");
  EXPECT_EQ(RowAttributes(help, 3, 6, 30), std::string(25, '\x5F'));
  // Esc closed the help, not the program: the browser's window is back.
  EXPECT_EQ(RowText(f.AtWait(2), 5, 30, 49), "[ Discussion Lists ]");
  // Closing the help must leave the browser's category in place, or the next F1 would open another
  // page.
  EXPECT_EQ(f.kit.helpCategory(), kHelpListBrowser);
}

TEST(OrvikadmHelpFile, HasAPageForEveryCategoryAndEveryReferenceLeadsToOne) {
  HelpFile help;
  std::unique_ptr<FileSystem> fs = NewRealFileSystem();
  Status read = ReadHelpFile(*fs, std::string(ORVIK_SOURCE_DIR) + "/kit/ORVIKADM.HLP", &help);
  ASSERT_TRUE(read.ok()) << read.message();
  // This list is kept by hand: a category added to the program is checked only once it is named
  // here.
  for (int category :
       {kHelpListBrowser, kHelpListForm, kHelpListName, kHelpDescription, kHelpAdministrator,
        kHelpApproval, kHelpSizeLimit, kHelpHistoryLog, kHelpRepliesToList, kHelpDistribute,
        kHelpDeleteQuestion, kHelpSaveQuestion, kHelpAddUser, kHelpNotice}) {
    const HelpPage* page = FindHelpPage(help, category);
    // Must stop the test on failure, as the lines below dereference page.
    ASSERT_NE(page, nullptr) << category;
    EXPECT_FALSE(page->title.empty()) << category;
    EXPECT_FALSE(page->lines.empty()) << category;
  }
  // Goes over the pages in the file itself, so pages outside the list above are checked too.
  for (const HelpPage& page : help.pages) {
    for (const std::string& line : page.lines) {
      // The help window shows 66 characters of a line.
      EXPECT_LE(line.size(), 66u) << page.category << ": " << line;
    }
    for (const HelpReference& reference : page.references) {
      EXPECT_NE(FindHelpPage(help, reference.category), nullptr)
          << page.category << " refers to " << reference.category;
    }
  }
}

}  // namespace
}  // namespace orvik
