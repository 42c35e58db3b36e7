// The list browser, the list settings form and the subscriber editor on the
// screen buffer, driven by keys through the decoder, with the list files
// they leave on a mail tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "admin/frame.h"
#include "admin/help_categories.h"
#include "admin/list_browser.h"
#include "admin/list_settings_form.h"
#include "tests/admin/admin_screen_fixture.h"

namespace orvik {
namespace {

using ::orvik::testing::AdminScreenFixture;
using ::orvik::testing::RowAttributes;
using ::orvik::testing::RowText;
namespace keys = ::orvik::testing::keys;

// Prepares what the program has before its first list screen: Esc enabled, help defined and the
// frame drawn. The base fixture is built first, so its context and file system are ready here.
// Tests put their files on the tree before they run a screen.
struct ListScreens : AdminScreenFixture {
  ListScreens() {
    kit.EnableEscape();
    HelpSetup help;
    help.fileName = context.helpFileName;
    kit.DefineHelp(help, fs.get());
    BuildFrame(kit, &context);
  }
  void Public(const std::string& name, const std::string& bytes) {
    tree.WriteGatewayFile("PUBLIC/" + name, bytes);
  }
  std::string PublicFile(const std::string& name) const {
    return tree.ReadGatewayFile("PUBLIC/" + name);
  }
  bool PublicExists(const std::string& name) const {
    return tree.GatewayFileExists("PUBLIC/" + name);
  }
  // Runs the browser over the files as they stand now. `typed` must end with the key that leaves
  // the browser; the check afterwards shows that no key was left over, so a screen that closed too
  // early fails the test.
  void Browse(const std::vector<std::string>& typed) {
    keyboard.TypeEach(typed);
    LoadListTable(context);
    RunListBrowser(kit, context);
    EXPECT_TRUE(keyboard.empty());
  }
  // The last wait that shows `text` on screen row `row` (-1: on any row).
  const Screen* Showing(int row, const std::string& text) const {
    // Searches from the newest wait back to the oldest, so a text shown several times is found in
    // its latest state. The result is null when no wait shows it, which tests use both ways.
    for (size_t i = keyboard.waits().size(); i-- > 0;) {
      for (int r = row < 0 ? 0 : row; r <= (row < 0 ? 24 : row); ++r) {
        if (RowText(AtWait(i), r).find(text) != std::string::npos) return &AtWait(i);
      }
    }
    return nullptr;
  }
};

// The browser's inner row as the pick list shows it.
std::string BrowserRow(const Screen& screen, int inner) {
  // Inner row 0 is screen row 6, just under the title. The 38 columns hold the 8-character name, "
  // - " and the first 27 of the description's 30 characters.
  return RowText(screen, 6 + inner, 15, 52);
}

// In plain byte order "AB" would precede "A_B", as 'B' is 42 hex and '_' is 5F. Folded to lower
// case 'b' is 62, so the underscore comes first. A list exists by its .SUB file: ORPHAN, with only
// a .CFG, is not shown, and A_B, with no .CFG, has a blank description.
TEST(ListBrowser, ShowsTheListsSortedWithLettersFoldedAndUnderscoreFirst) {
  ListScreens f;
  f.Public("AB.SUB", "");
  f.Public("A_B.SUB", "");
  f.Public("AB.CFG", "Sales people\r\n\r\nN\r\n50\r\nY\r\nY\r\nY\r\n");
  f.Public("ORPHAN.CFG", "No subscribers file\r\n");
  f.Browse({keys::kEscape});
  const Screen& shown = f.AtWait(0);
  EXPECT_EQ(RowText(shown, 5, 13, 67), "\xDA" + std::string(16, '\xC4') + "[ Discussion Lists ]" +
                                           std::string(17, '\xC4') + "\xBF");
  EXPECT_EQ(BrowserRow(shown, 0), "A_B      - " + std::string(27, ' '));
  EXPECT_EQ(BrowserRow(shown, 1), "AB       - Sales people" + std::string(15, ' '));
  EXPECT_EQ(BrowserRow(shown, 2), std::string(38, ' '));
  // The selected row is drawn in 71 and the others in 17, the same two colours swapped; the border
  // is 1F.
  EXPECT_EQ(RowAttributes(shown, 6, 13, 15), "\x1F\x71\x71");
  EXPECT_EQ(RowAttributes(shown, 7, 13, 15), "\x1F\x17\x17");
  EXPECT_EQ(RowText(shown, 23, 12, 67), "Esc=Exit   Enter=Change   Ins=Add   Del=Delete   F1=Help");
}

// Waits 1 and 2 follow Enter and Del, and wait 3 follows Ins. The first Esc leaves the form, the
// second the browser.
TEST(ListBrowser, EmptyTableEnterAndDelDoNothingAndInsOpensTheForm) {
  ListScreens f;
  f.Browse({keys::kEnter, keys::kDelete, keys::kInsert, keys::kEscape, keys::kEscape});
  // Enter and Del came back to the pick list; Ins opened the form.
  EXPECT_EQ(RowText(f.AtWait(2), 5, 30, 49), "[ Discussion Lists ]");
  EXPECT_EQ(RowText(f.AtWait(3), 5, 13, 17), "Name:");
  EXPECT_TRUE(f.context.listTable.empty());
}

// Enter, Esc and "n" all keep the list. "y" removes the .SUB and .CFG files, the list's directory
// with its history and the table entry, but leaves the .RAR file that holds the list address.
TEST(ListBrowser, DeleteAsksWithDefaultNoAndYesDeletesTheFilesButTheListAddress) {
  struct Case {
    const char* answer;
    bool deleted;
  } cases[] = {{keys::kEnter, false}, {keys::kEscape, false}, {"n", false}, {"y", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ListScreens f;
    f.Public("SALES.SUB", "CLERK @ HQ\r\n");
    f.Public("SALES.CFG", "Sales\r\n");
    f.Public("SALES.RAR", "SALES @ HQ\r\n");
    f.tree.WriteGatewayFile("SALES/12-1994.MSG", "history");
    f.Browse({keys::kDelete, c.answer, keys::kEscape});
    // The question holds the whole 41-character table entry, blanks included: with "Delete " and
    // "? [N,y]" that is 55 of 59 cells, so 2 blanks remain on each side.
    EXPECT_EQ(RowText(f.AtWait(1), 11, 11, 69),
              "  Delete SALES    - Sales                         ? [N,y]  ");
    EXPECT_EQ(f.AtWait(1).cursorVisible, true);
    EXPECT_EQ(f.PublicExists("SALES.SUB"), !c.deleted);
    EXPECT_EQ(f.PublicExists("SALES.CFG"), !c.deleted);
    EXPECT_EQ(f.tree.GatewayFileExists("SALES"), !c.deleted);
    EXPECT_TRUE(f.PublicExists("SALES.RAR"));
    EXPECT_EQ(f.context.listTable.size(), c.deleted ? 0u : 1u);
  }
}

// The name is stored in upper case. The .CFG has one value per line: description, administrator,
// approval, size limit, history log and two more Y/N settings. An empty list address leaves no
// .RAR file, while an empty .SUB and the list's directory are created.
TEST(ListBrowser, InsAddsANewListWithTheDefaultsAtTheBottom) {
  ListScreens f;
  f.Public("ZOO.SUB", "");
  f.Browse({keys::kInsert, "news", keys::kCtrlEnter, keys::kEscape});
  EXPECT_EQ(f.PublicFile("NEWS.CFG"), "\r\n\r\nN\r\n50\r\nY\r\nY\r\nY\r\n");
  EXPECT_FALSE(f.PublicExists("NEWS.RAR"));
  EXPECT_TRUE(f.PublicExists("NEWS.SUB"));
  EXPECT_EQ(f.PublicFile("NEWS.SUB"), "");
  EXPECT_TRUE(f.tree.GatewayFileExists("NEWS"));
  // Must stop the test on failure, since the next line reads entry 1.
  ASSERT_EQ(f.context.listTable.size(), 2u);
  EXPECT_EQ(f.context.listTable[1], "NEWS     - " + std::string(30, ' '));
  // Shown at the bottom, although it sorts first.
  EXPECT_EQ(BrowserRow(f.AtWait(f.keyboard.waits().size() - 1), 1),
            "NEWS     - " + std::string(27, ' '));
}

TEST(ListBrowser, EnterChangesTheSelectedListInPlace) {
  ListScreens f;
  f.Public("A.SUB", "");
  f.Public("B.SUB", "");
  f.Public("B.CFG", "Old\r\nCLERK @ HQ\r\nY\r\n7\r\nN\r\nN\r\nN\r\n");
  f.Public("B.RAR", "B-LIST @ HQ\r\n");
  // Description: End, three Backspaces, "New"; list address cleared.
  f.Browse({keys::kDown, keys::kEnter, keys::kEnd, keys::kBackspace, keys::kBackspace,
            keys::kBackspace, "New", keys::kTab, keys::kTab, std::string(50, ' '), keys::kCtrlEnter,
            keys::kEscape});
  const Screen* form = f.Showing(4 + 1 + 0, "Name:");
  ASSERT_NE(form, nullptr);
  // Wait 2 is the form as opened: wait 0 took the Down and wait 1 the Enter.
  EXPECT_EQ(RowText(f.AtWait(2), 5, 2, 30), "           Name: B           ");
  EXPECT_EQ(RowText(f.AtWait(2), 6, 2, 44), "    Description: Old                       ");
  EXPECT_EQ(f.PublicFile("B.CFG"), "New\r\nCLERK @ HQ\r\nY\r\n7\r\nN\r\nN\r\nN\r\n");
  EXPECT_FALSE(f.PublicExists("B.RAR"));
  EXPECT_EQ(f.PublicFile("B.SUB"), "CLERK @ HQ\r\n");
  ASSERT_EQ(f.context.listTable.size(), 2u);
  EXPECT_EQ(f.context.listTable[1], "B        - New" + std::string(27, ' '));
}

// The form of a new list, filled by keys, accepted with Ctrl-Enter.
struct NewListForm : ListScreens {
  // The empty entry asks the form for a new list. The result is true when the form was accepted
  // and false when it was left with Esc.
  bool Fill(const std::vector<std::string>& typed) {
    keyboard.TypeEach(typed);
    std::string entry;
    return ListSettingsForm(kit, context, &entry);
  }
};

TEST(ListSettingsForm, ShowsTheDefaultsInTheirFieldsAndColours) {
  NewListForm f;
  EXPECT_FALSE(f.Fill({keys::kEscape}));
  const Screen& shown = f.AtWait(0);
  EXPECT_EQ(RowText(shown, 5, 1, 30), "\xB3           Name:" + std::string(13, ' '));
  EXPECT_EQ(RowText(shown, 10, 3, 51), " Subscriptions must be approved by Administrator?");
  EXPECT_EQ(RowText(shown, 11, 2, 20), "          (Y/N): N ");
  EXPECT_EQ(RowText(shown, 13, 19, 43), "50   (0 = No Attachments)");
  EXPECT_EQ(RowText(shown, 15, 19, 19), "Y");
  EXPECT_EQ(RowText(shown, 17, 19, 19), "Y");
  EXPECT_EQ(RowText(shown, 19, 19, 19), "Y");
  EXPECT_EQ(RowText(shown, 21, 5, 74),
            "      Esc=Cancel   Ctrl-Enter=Accept   F3=Subscribers   F1=Help       ");
  // The name being edited, the description waiting.
  EXPECT_EQ(RowAttributes(shown, 5, 18, 27), "\x1F" + std::string(8, '\x71') + "\x1F");
  EXPECT_EQ(RowAttributes(shown, 6, 19, 20), "\x17\x17");
  EXPECT_EQ(RowAttributes(shown, 6, 2, 3), "\x1F\x1F");
  EXPECT_FALSE(f.PublicExists("NEWS.CFG"));
}

// Enter on the empty name brings up the error and rings the bell; "x" dismisses the error and Esc
// then leaves the form.
TEST(ListSettingsForm, AnEmptyNameIsRequired) {
  NewListForm f;
  EXPECT_FALSE(f.Fill({keys::kEnter, "x", keys::kEscape}));
  const Screen* error = f.Showing(-1, "[ Error ]");
  ASSERT_NE(error, nullptr);
  error = f.Showing(-1, "This field is required!");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(f.screen.bells > 0, true);
}

// Leading digits are kept as a number: "12x" gives 12 and "007" gives 7. With no digit at the
// start, as in "abc" or four blanks, 0 is stored, which the form explains as no attachments. The
// typed text is padded to 4 characters to cover the whole field, default 50 included.
TEST(ListSettingsForm, SizeLimitIsStoredAsTheNumberItStartsWith) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"12x", "12"}, {"    ", "0"}, {"007", "7"}, {"abc", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    NewListForm f;
    // Name, then down to the size limit (description, administrator,
    // list address, approval).
    EXPECT_TRUE(f.Fill({"news", keys::kTab, keys::kTab, keys::kTab, keys::kTab, keys::kTab,
                        std::string(c.typed) + std::string(4 - std::string(c.typed).size(), ' '),
                        keys::kCtrlEnter}));
    EXPECT_EQ(f.PublicFile("NEWS.CFG"),
              "\r\n\r\nN\r\n" + std::string(c.stored) + "\r\nY\r\nY\r\nY\r\n");
  }
}

// One form goes through two refusals before it is accepted, and the "y" typed for approval
// survives both. NEWS is taken because NEWS.SUB has a subscriber, while the empty OTHER.SUB does
// not stop the name OTHER. After each notice the form waits at the name, so two Tabs reach the
// administrator. "CLERK" without a host gets the default host HQ and is written to OTHER.SUB as
// well.
TEST(ListSettingsForm, ApprovalWithoutAdministratorIsRefusedAndTheAdministratorIsSubscribed) {
  NewListForm f;
  f.Public("NEWS.SUB", "zed @ branch\r\n");
  f.Public("OTHER.SUB", "");
  EXPECT_TRUE(f.Fill({"news", keys::kTab, keys::kTab, keys::kTab, keys::kTab, "y", keys::kCtrlEnter,
                      // The name is taken: it is emptied.
                      "x",
                      // Approval without an administrator.
                      "other", keys::kCtrlEnter, "x",
                      // An administrator.
                      keys::kTab, keys::kTab, "CLERK", keys::kCtrlEnter}));
  EXPECT_NE(f.Showing(16, "No Administrator defined to approve descriptions!"), nullptr);
  EXPECT_EQ(f.PublicFile("OTHER.CFG"), "\r\nCLERK @ HQ\r\nY\r\n50\r\nY\r\nY\r\nY\r\n");
  EXPECT_EQ(f.PublicFile("OTHER.SUB"), "CLERK @ HQ\r\n");
  EXPECT_FALSE(f.PublicExists("NEWS.CFG"));
}

// A .CFG file alone is enough to make the name taken, and it must come through the refusal
// unchanged.
TEST(ListSettingsForm, ATakenNameIsRefusedAndEmptied) {
  NewListForm f;
  f.Public("NEWS.CFG", "Ours\r\n");
  EXPECT_FALSE(f.Fill({"news", keys::kCtrlEnter, "x", keys::kEscape}));
  EXPECT_NE(f.Showing(16, "Discussion List Already Exists!"), nullptr);
  // Shown again with the name empty.
  EXPECT_EQ(RowText(f.AtWait(f.keyboard.waits().size() - 1), 5, 19, 26), std::string(8, ' '));
  EXPECT_EQ(f.PublicFile("NEWS.CFG"), "Ours\r\n");
}

// The empty third line gives approval its default N, and the two lines missing at the end give
// their settings Y. The list address is read from the .RAR file, not from the .CFG.
TEST(ListSettingsForm, ReadsOneFieldPerLineAndEmptyLinesTakeTheNewListValues) {
  AdminScreenFixture f;
  f.tree.WriteGatewayFile("PUBLIC/SALES.CFG", "Sales\r\nCLERK @ HQ\r\n\r\n20\r\nN\r\n");
  f.tree.WriteGatewayFile("PUBLIC/SALES.RAR", "SALES @ HQ\r\n");
  ListFormValues values = ReadListFormValues(f.context, "SALES");
  EXPECT_EQ(values.description, "Sales");
  EXPECT_EQ(values.administrator, "CLERK @ HQ");
  EXPECT_EQ(values.listAddress, "SALES @ HQ");
  EXPECT_EQ(values.approval, "N");
  EXPECT_EQ(values.sizeLimit, "20");
  EXPECT_EQ(values.historyLog, "N");
  EXPECT_EQ(values.repliesToList, "Y");
  EXPECT_EQ(values.distribute, "Y");
}

// The subscriber editor, opened with F3 from the form of list SALES.
struct SubscriberScreens : ListScreens {
  // The subscribers are out of order on purpose: the editor shows and saves them sorted, so a file
  // still in this order was not written.
  SubscriberScreens() {
    Public("SALES.SUB", "B @ Y\r\na @ Z\r\nA @ Y\r\n");
    Public("SALES.CFG", "Sales\r\n\r\nN\r\n50\r\nY\r\nY\r\nY\r\n");
  }
  // Adds the F3 that opens the editor and the Esc that cancels the form, so `typed` holds only the
  // editor's own keys and must leave the editor itself. Cancelling makes the form return false
  // even when the editor has saved, since the editor writes its file on its own.
  void Edit(std::vector<std::string> typed) {
    typed.insert(typed.begin(), keys::kF3);
    typed.push_back(keys::kEscape);  // the form
    keyboard.TypeEach(typed);
    std::string entry = "SALES    - Sales";
    EXPECT_FALSE(ListSettingsForm(kit, context, &entry));
    EXPECT_TRUE(keyboard.empty());
  }
};

std::string EditorRow(const Screen& screen, int inner) {
  // Inner row 0 is screen row 6, as in the browser.
  return RowText(screen, 6 + inner, 15, 30);
}

// Wait 0 is the form and wait 1 the editor. The host decides first, so "a @ Z" comes after both
// entries at Y.
TEST(SubscriberEditor, ShowsTheSubscribersByHostThenText) {
  SubscriberScreens f;
  f.Edit({keys::kEscape});
  const Screen& shown = f.AtWait(1);
  EXPECT_EQ(RowText(shown, 5, 13, 67), "\xDA" + std::string(16, '\xC4') + "[ List Subscribers ]" +
                                           std::string(17, '\xC4') + "\xBF");
  EXPECT_EQ(EditorRow(shown, 0), "A @ Y           ");
  EXPECT_EQ(EditorRow(shown, 1), "B @ Y           ");
  EXPECT_EQ(EditorRow(shown, 2), "a @ Z           ");
  EXPECT_EQ(RowAttributes(shown, 5, 13, 14), "\x4F\x4F");
  EXPECT_EQ(RowAttributes(shown, 6, 13, 15), "\x4F\x74\x74");
  EXPECT_EQ(RowAttributes(shown, 7, 13, 15), "\x4F\x47\x47");
  EXPECT_EQ(RowText(shown, 23, 20, 60), "Esc=Exit   Ins=Add   Del=Delete   F1=Help");
  // No changes: no question, the file as it was.
  EXPECT_EQ(f.PublicFile("SALES.SUB"), "B @ Y\r\na @ Z\r\nA @ Y\r\n");
}

// End selects the last row, "a @ Z". Only a confirmed deletion followed by a confirmed save
// changes the file, which is then written sorted. Esc at either question counts as no.
TEST(SubscriberEditor, DeleteAsksWithDefaultYesAndSaveAsksWithDefaultYes) {
  struct Case {
    const char* deleteAnswer;
    const char* saveAnswer;
    const char* file;
  } cases[] = {
      {keys::kEnter, keys::kEnter, "A @ Y\r\nB @ Y\r\n"},
      {"y", "n", "B @ Y\r\na @ Z\r\nA @ Y\r\n"},
      {keys::kEnter, keys::kEscape, "B @ Y\r\na @ Z\r\nA @ Y\r\n"},
      {keys::kEscape, nullptr, "B @ Y\r\na @ Z\r\nA @ Y\r\n"},
  };
  for (const Case& c : cases) {
    SubscriberScreens f;
    std::vector<std::string> typed = {keys::kEnd, keys::kDelete, c.deleteAnswer, keys::kEscape};
    // With the deletion refused nothing has changed and no save question comes; a further key
    // would go to the form instead.
    if (c.saveAnswer != nullptr) typed.push_back(c.saveAnswer);
    f.Edit(typed);
    const Screen* asked = f.Showing(11, "Delete a @ Z? [Y,n]");
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->cursorVisible);
    if (c.saveAnswer != nullptr) {
      const Screen* save = f.Showing(11, "Save Changes? [Y,n]");
      ASSERT_NE(save, nullptr);
    } else {
      EXPECT_EQ(f.Showing(11, "Save Changes?"), nullptr);
    }
    EXPECT_EQ(f.PublicFile("SALES.SUB"), c.file);
  }
}

// Blanks are put around the "@" where they are missing, and "a @ y" is dropped because "A @ Y" is
// already there when case is ignored. The order also ignores the host's case: branch, SMTP, Y, Z,
// where plain byte order would put SMTP first. The last Esc leaves the editor and the last Enter
// accepts saving.
TEST(SubscriberEditor, AddNormalisesIgnoresAnEntryHeldAndSavesSorted) {
  SubscriberScreens f;
  f.Edit({keys::kInsert, "clerk.mail@branch", keys::kEnter, keys::kInsert, "a @ y", keys::kEnter,
          keys::kInsert, "JOE @ SMTP {joe@example.com}", keys::kEnter, keys::kEscape,
          keys::kEnter});
  const Screen* adding = f.Showing(10, "[ Add User to List ]");
  ASSERT_NE(adding, nullptr);
  EXPECT_EQ(RowAttributes(*adding, 11, 5, 7), "\x2F\x2F\x2F");
  EXPECT_EQ(f.PublicFile("SALES.SUB"),
            "clerk.mail @ branch\r\nJOE @ SMTP {joe@example.com}\r\nA @ Y\r\nB @ Y\r\na @ Z\r\n");
}

// Waits 1 and 2 are the editor before and after the second F3. Had a second editor opened, the one
// Esc would have closed only that, and the first one's title would still stand at wait 3.
TEST(SubscriberEditor, F3InsideTheEditorDoesNothing) {
  SubscriberScreens f;
  f.Edit({keys::kF3, keys::kEscape});
  // One editor: after its Esc the form waits again.
  EXPECT_EQ(RowText(f.AtWait(3), 5, 30, 49).find("Subscribers"), std::string::npos);
}

// The limit is checked as soon as Ins is pressed, before any name is asked for. "x" dismisses the
// notice, and as nothing changed, Esc leaves without a save question.
TEST(SubscriberEditor, AFullListTakesNoMore) {
  SubscriberScreens f;
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "U" + std::to_string(i) + " @ HQ\r\n";
  f.Public("SALES.SUB", lines);
  f.Edit({keys::kInsert, "x", keys::kEscape});
  EXPECT_NE(f.Showing(16, "The list is full: 5000 subscribers"), nullptr);
  EXPECT_EQ(f.PublicFile("SALES.SUB"), lines);
}

TEST(SubscriberEditor, AfterAFailedLoadItRefusesToSaveAndSaysWhy) {
  SubscriberScreens f;
  f.tree.WriteGatewayFile("PUBLIC/SALES.SUB", "");
  // The file has to go before a directory of the same name can take its place. Reading that
  // directory as a file then fails, which gives the load error wanted here.
  std::remove(f.tree.GatewayPath("PUBLIC/SALES.SUB").c_str());
  f.tree.WriteGatewayFile("PUBLIC/SALES.SUB/X", "");
  // The first "x" dismisses the load error. An entry can still be added, but after Enter agrees to
  // save, the refusal appears and takes the last "x". Saving would otherwise replace subscribers
  // that were never read.
  f.Edit({"x", keys::kInsert, "CLERK", keys::kEnter, keys::kEscape, keys::kEnter, "x"});
  EXPECT_NE(f.Showing(16, "The subscribers could not be read"), nullptr);
  EXPECT_NE(f.Showing(16, "Not saved: the subscribers could not be read"), nullptr);
}

TEST(HelpKey, ShowsThePageOfEachScreen) {
  struct Case {
    std::vector<std::string> typed;
    const char* title;
  } cases[] = {
      {{keys::kF1}, "[ Discussion Lists ]"},
      {{keys::kInsert, keys::kF1}, "[ List Name ]"},
      {{keys::kInsert, "x", keys::kTab, keys::kF1}, "[ Description ]"},
      {{keys::kInsert, "x", keys::kTab, keys::kTab, keys::kTab, keys::kTab, keys::kTab, keys::kF1},
       "[ Attachment Size Limit ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ListScreens f;
    f.Public("SALES.SUB", "");
    std::vector<std::string> typed = c.typed;
    // Enough to close the help page, the form and the browser from the deepest case, which needs
    // three. Spare ones stay unread, so the browser is run directly here and not through Browse,
    // which insists that no key is left.
    for (int i = 0; i < 4; ++i) typed.push_back(keys::kEscape);
    f.keyboard.TypeEach(typed);
    LoadListTable(f.context);
    RunListBrowser(f.kit, f.context);
    EXPECT_NE(f.Showing(-1, c.title), nullptr);
  }
}

// Each case closes its help page with Esc, answers or closes the dialog below it and leaves the
// editor; the Esc added after the case cancels the form. In the last case "y" deletes an entry, so
// that leaving the editor brings up the save question.
TEST(HelpKey, ShowsThePageOfEachSubscriberDialog) {
  struct Case {
    std::vector<std::string> typed;
    const char* title;
  } cases[] = {
      {{keys::kF1, keys::kEscape, keys::kEscape}, "[ Discussion Lists ]"},
      {{keys::kInsert, keys::kF1, keys::kEscape, keys::kEscape, keys::kEscape},
       "[ Adding a Subscriber ]"},
      {{keys::kDelete, keys::kF1, keys::kEscape, "n", keys::kEscape}, "[ Deleting ]"},
      {{keys::kDelete, "y", keys::kEscape, keys::kF1, keys::kEscape, "n"},
       "[ Saving the Subscribers ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SubscriberScreens f;
    f.keyboard.TypeEach({keys::kF3});
    f.keyboard.TypeEach(c.typed);
    f.keyboard.TypeEach({keys::kEscape});
    std::string entry = "SALES    - Sales";
    (void)ListSettingsForm(f.kit, f.context, &entry);
    // Searches row 2 alone, where the help window has its title.
    EXPECT_NE(f.Showing(2, c.title), nullptr);
  }
}

}  // namespace
}  // namespace orvik
