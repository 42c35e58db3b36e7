// The shared small windows: where they lie and in which colours, what they
// wait for and answer, and that each leaves the screen as it found it.
#include "admin/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/frame.h"
#include "admin/help_categories.h"
#include "tests/admin/admin_screen_fixture.h"

namespace orvik {
namespace {

using ::orvik::testing::AdminScreenFixture;
using ::orvik::testing::RowAttributes;
using ::orvik::testing::RowText;
namespace keys = ::orvik::testing::keys;

// Top edge of a double-lined box in code page 437 bytes: two corners around `inner` bars, so
// DoubleTop(8) is 10 characters and fills columns 35 to 44.
std::string DoubleTop(int inner) { return "\xC9" + std::string(inner, '\xCD') + "\xBB"; }

// RowText and RowAttributes count rows and columns from 0 and include both ends. Attribute 4F is
// white on red; CF is the same with bit 7 set, the blink, and only the letters carry it: "Wait"
// blinks in columns 38 to 41 while the blanks beside it stay 4F.
TEST(PleaseWaitBox, ShowsPleaseWaitBlinkingInADoubleRedBox) {
  AdminScreenFixture f;
  Screen before = f.screen;
  WindowId box = OpenPleaseWaitBox(f.kit);
  EXPECT_EQ(RowText(f.screen, 6, 35, 44), DoubleTop(8));
  EXPECT_EQ(RowText(f.screen, 7, 35, 44), "\xBA Please \xBA");
  EXPECT_EQ(RowText(f.screen, 8, 35, 44), "\xBA  Wait  \xBA");
  EXPECT_EQ(RowText(f.screen, 9, 35, 44), "\xC8" + std::string(8, '\xCD') + "\xBC");
  EXPECT_EQ(RowAttributes(f.screen, 7, 35, 44), "\x4F\x4F\xCF\xCF\xCF\xCF\xCF\xCF\x4F\x4F");
  EXPECT_EQ(RowAttributes(f.screen, 8, 37, 42), "\x4F\xCF\xCF\xCF\xCF\x4F");
  // The shadow, attribute 08, is two columns wide at the right of the box and one row deep below
  // it, where it starts two columns in from the left edge.
  EXPECT_EQ(RowAttributes(f.screen, 7, 45, 46), "\x08\x08");
  EXPECT_EQ(RowAttributes(f.screen, 10, 37, 46), std::string(10, '\x08'));
  ClosePleaseWaitBox(f.kit, box);
  EXPECT_EQ(f.screen.cells(), before.cells());
}

// The three keys give three waits: 0 is the notice, 1 the help that F1 opened, 2 the notice again
// after Esc closed the help. The "x" then ends it.
TEST(NoticeBox, ShowsTheTextUntilAKeyWithTheHelpOfNotices) {
  AdminScreenFixture f;
  HelpSetup help;
  help.fileName = f.context.helpFileName;
  f.kit.DefineHelp(help, f.fs.get());
  f.kit.SelectHelpCategory(kHelpListForm);
  // Turned on against the fixture's default, so that the test can tell a cursor put back by
  // NoticeBox from one that was hidden all along.
  f.screen.cursorVisible = true;
  Screen before = f.screen;
  f.keyboard.TypeEach({keys::kF1, keys::kEscape, "x"});
  NoticeBox(f.kit, "Discussion List Already Exists!");

  const Screen& shown = f.AtWait(0);
  EXPECT_EQ(RowText(shown, 15, 10, 60), DoubleTop(49));
  EXPECT_EQ(RowText(shown, 16, 10, 60),
            "\xBA         Discussion List Already Exists!         \xBA");
  EXPECT_EQ(RowText(shown, 17, 10, 60),
            "\xBA            Press any key to continue            \xBA");
  // Frame and padding are yellow on red (4E), the text white on red (4F). The 31 characters are
  // centred in 49 cells, 9 blanks on each side, so the colour changes at column 20.
  EXPECT_EQ(RowAttributes(shown, 16, 10, 20), std::string(10, '\x4E') + "\x4F");
  EXPECT_EQ(RowAttributes(shown, 16, 20, 50), std::string(31, '\x4F'));
  EXPECT_EQ(RowAttributes(shown, 16, 60, 62), "\x4E\x08\x08");
  EXPECT_FALSE(shown.cursorVisible);
  // F1 shows the notice's help and the notice waits on.
  EXPECT_EQ(RowText(f.AtWait(1), 2, 33, 45), "\xC4\xC4[ Notice ]\xC4");
  EXPECT_EQ(RowText(f.AtWait(2), 16, 20, 50), RowText(shown, 16, 20, 50));
  // Gone after the "x": the screen, the cursor and the help category as before.
  EXPECT_EQ(f.screen.cells(), before.cells());
  EXPECT_TRUE(f.screen.cursorVisible);
  EXPECT_EQ(f.kit.helpCategory(), kHelpListForm);
  EXPECT_TRUE(f.keyboard.empty());
}

// Answers come back in upper case whatever was typed, and so does the default taken by Enter ('y'
// gives 'Y'). Esc gives 0 only where the kit has it enabled; otherwise it is passed over like any
// other key, and the "n" after it answers.
TEST(ConfirmBox, TakesYOrNAndEnterForTheDefault) {
  struct Case {
    std::vector<std::string> keys;
    char defaultAnswer;
    bool escapeEnabled;
    char answer;
  } cases[] = {
      {{"y"}, 'N', true, 'Y'},
      {{"Y"}, 'N', true, 'Y'},
      {{"n"}, 'Y', true, 'N'},
      {{keys::kEnter}, 'N', true, 'N'},
      {{keys::kEnter}, 'y', true, 'Y'},
      {{keys::kEscape}, 'Y', true, 0},
      {{"x", keys::kDelete, "j", "y"}, 'N', true, 'Y'},
      {{keys::kEscape, "n"}, 'Y', false, 'N'},
  };
  for (const Case& c : cases) {
    AdminScreenFixture f;
    if (c.escapeEnabled) f.kit.EnableEscape();
    Screen before = f.screen;
    f.keyboard.TypeEach(c.keys);
    EXPECT_EQ(ConfirmBox(f.kit, "Delete NEWS     - News? [N,y]", c.defaultAnswer), c.answer);
    EXPECT_EQ(f.screen.cells(), before.cells());
    EXPECT_FALSE(f.screen.cursorVisible);
  }
}

// The 18 characters of the question leave 41 of the 59 inner cells; the odd one goes to the right,
// hence 20 blanks before and 21 after.
TEST(ConfirmBox, LooksAsItShouldWithTheCursorWhereTheAnswerGoes) {
  AdminScreenFixture f;
  f.keyboard.TypeEach({"x", "y"});
  EXPECT_EQ(ConfirmBox(f.kit, "Delete NEWS? [N,y]", 'N'), 'Y');
  const Screen& asked = f.AtWait(0);
  EXPECT_EQ(RowText(asked, 10, 10, 70), "\xDA" + std::string(59, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(asked, 11, 10, 70),
            "\xB3" + std::string(20, ' ') + "Delete NEWS? [N,y]" + std::string(21, ' ') + "\xB3");
  EXPECT_EQ(RowAttributes(asked, 11, 10, 72), std::string(61, '\x4F') + "\x08\x08");
  EXPECT_TRUE(asked.cursorVisible);
  // The screen's cursor position counts from 1, RowText from 0.
  EXPECT_EQ(asked.cursorRow - 1, 11);
  EXPECT_EQ(asked.cursorColumn - 1, 68);
  // "x" is ignored: nothing is echoed until the answer.
  EXPECT_EQ(RowText(f.AtWait(1), 11, 68, 68), " ");
}

// The echo keeps the case typed, "y", while the returned answer is 'Y'.
TEST(ConfirmBox, AQuestionCanStayOpenAndBeAskedWithoutTheCursor) {
  AdminScreenFixture f;
  Screen before = f.screen;
  f.keyboard.TypeEach({"y"});
  WindowId box = OpenConfirmBox(f.kit, "Save Changes? [Y,n]");
  EXPECT_EQ(AskConfirmBox(f.kit, box, 'Y', false), 'Y');
  EXPECT_FALSE(f.AtWait(0).cursorVisible);
  // Still open, the answer echoed, until the caller closes it.
  EXPECT_EQ(RowText(f.screen, 11, 68, 68), "y");
  EXPECT_EQ(RowText(f.screen, 11, 31, 49), "Save Changes? [Y,n]");
  f.kit.windows().Close(box);
  EXPECT_EQ(f.screen.cells(), before.cells());
}

TEST(KeyLine, ReplacesTheTextOfTheKeyLineCentred) {
  AdminScreenFixture f;
  BuildFrame(f.kit, &f.context);
  KeyLine(f.kit, f.context, "Esc=Exit   Enter=Change   Ins=Add   Del=Delete   F1=Help");
  EXPECT_EQ(RowText(f.screen, 23), "\xB3" + std::string(11, ' ') +
                                       "Esc=Exit   Enter=Change   Ins=Add   Del=Delete   F1=Help" +
                                       std::string(11, ' ') + "\xB3");
  // The shorter text must wipe the longer one it follows: 8 characters in 78 cells leave 35 blanks
  // on each side.
  KeyLine(f.kit, f.context, "Esc=Exit");
  EXPECT_EQ(RowText(f.screen, 23),
            "\xB3" + std::string(35, ' ') + "Esc=Exit" + std::string(35, ' ') + "\xB3");
  EXPECT_EQ(RowAttributes(f.screen, 23), std::string(80, '\x31'));
  KeyLine(f.kit, f.context, "");
  EXPECT_EQ(RowText(f.screen, 23), "\xB3" + std::string(78, ' ') + "\xB3");
}

}  // namespace
}  // namespace orvik
