// The help file's format and the help window: pages by category with their
// references, malformed files refused with the line, and F1 showing the
// page of the current category, which dialogs push and pop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tests/platform/host_tree.h"
#include "tests/tui/kit_fixture.h"
#include "tui/help_file.h"
#include "tui/help_window.h"

namespace orvik {
namespace {

using ::orvik::testing::KitFixture;
using ::orvik::testing::RowAttributes;
using ::orvik::testing::RowText;
namespace keys = ::orvik::testing::keys;

TEST(ParseHelpFile, PagesByCategoryWithTheirReferences) {
  HelpFile help;
  ASSERT_TRUE(ParseHelpFile("; about this file\r\n"
                            "text before any page\r\n"
                            "@1 First Page\r\n"
                            "\r\n"
                            "See {the form|20} or {names|21}.\r\n"
                            "; a comment inside a page\r\n"
                            "@@ starts with one at, {{ not a reference\r\n"
                            "\tindented\r\n"
                            "\r\n"
                            "@20\n"
                            "LF line ends too\n",
                            &help)
                  .ok());
  ASSERT_EQ(help.pages.size(), 2u);
  const HelpPage* first = FindHelpPage(help, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->title, "First Page");
  EXPECT_EQ(first->lines,
            (std::vector<std::string>{"See the form or names.",
                                      "@ starts with one at, { not a reference", " indented"}));
  ASSERT_EQ(first->references.size(), 2u);
  EXPECT_EQ(first->references[0].line, 0);
  EXPECT_EQ(first->references[0].column, 4);
  EXPECT_EQ(first->references[0].length, 8);
  EXPECT_EQ(first->references[0].category, 20);
  EXPECT_EQ(first->references[1].column, 16);
  EXPECT_EQ(first->references[1].category, 21);
  const HelpPage* second = FindHelpPage(help, 20);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->title, "");
  EXPECT_EQ(second->lines, std::vector<std::string>{"LF line ends too"});
  EXPECT_EQ(FindHelpPage(help, 2), nullptr);
}

TEST(ParseHelpFile, MalformedFilesAreRefusedNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"@1\r\nok\r\n@x Title\r\n", "line 3: \"@\" must be followed by a category number"},
      {"@\r\n", "line 1: \"@\" must be followed by a category number"},
      {"@1 A\r\n@1 B\r\n", "line 2: category 1 given twice"},
      {"@1\r\nsee {this}\r\n", "line 2: a reference needs {label|category}"},
      {"@1\r\nsee {this|20\r\n", "line 2: a reference needs {label|category}"},
      {"@1\r\nsee {this|x}\r\n", "line 2: a reference's category is not a number"},
      {"@1\r\nsee {this|}\r\n", "line 2: a reference's category is not a number"},
  };
  for (const Case& c : cases) {
    HelpFile help;
    Status status = ParseHelpFile(c.text, &help);
    EXPECT_EQ(status.code(), StatusCode::kCorrupt) << c.text;
    EXPECT_EQ(status.message(), c.message);
  }
}

class HelpWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs_ = NewRealFileSystem();
    std::string page2;
    for (int i = 1; i <= 30; ++i) page2 += "line " + std::to_string(i) + "\r\n";
    tree_.File("ADMIN.HLP",
               "@1 Discussion Lists\r\n"
               "The lists of the gateway.\r\n"
               "See {the form|20} and {long|2}.\r\n"
               "@20 List Settings\r\n"
               "The settings of one list.\r\n"
               "@2 Long Page\r\n" +
                   page2);
    HelpSetup setup;
    setup.fileName = tree_.Path("ADMIN.HLP");
    f_.kit.DefineHelp(setup, fs_.get());
  }

  // The help window's inner rows are screen rows 3 to 20, text from column 7.
  static std::string TextRow(const Screen& screen, int innerRow, int length) {
    return RowText(screen, 3 + innerRow, 7, 6 + length);
  }

  // Reads keys in a prompt-like loop until Enter, as any input routine does.
  void ReadUntilEnter(const std::vector<std::string>& typed) {
    f_.keyboard.TypeEach(typed);
    KeyEvent event;
    while (f_.kit.ReadKey(&event) && event.key != Key::kEnter) {
    }
  }

  ::orvik::testing::HostTree tree_;
  std::unique_ptr<FileSystem> fs_;
  KitFixture f_{0xB0, 0x13};
};

TEST_F(HelpWindowTest, F1ShowsThePageOfTheCurrentCategoryAndEscClosesIt) {
  Screen before = f_.screen;
  f_.kit.SelectHelpCategory(1);
  f_.screen.cursorVisible = true;
  ReadUntilEnter({keys::kF1, keys::kEscape, keys::kEnter});
  const Screen& shown = f_.AtWait(1);
  EXPECT_EQ(RowText(shown, 2, 5, 74), "\xDA" + std::string(24, '\xC4') + "[ Discussion Lists ]" +
                                          std::string(24, '\xC4') + "\xBF");
  EXPECT_EQ(TextRow(shown, 0, 25), "The lists of the gateway.");
  EXPECT_EQ(TextRow(shown, 1, 22), "See the form and long.");
  EXPECT_EQ(RowAttributes(shown, 3, 5, 31), std::string(27, '\x5F'));
  // The first reference is chosen (the bar), the other shows as a reference.
  EXPECT_EQ(RowAttributes(shown, 4, 11, 18), std::string(8, '\x75'));
  EXPECT_EQ(RowAttributes(shown, 4, 24, 27), std::string(4, '\x5E'));
  EXPECT_EQ(RowAttributes(shown, 22, 7, 8), "\x08\x08");
  EXPECT_FALSE(shown.cursorVisible);
  // Closed: what was below, and the cursor, as they were.
  EXPECT_EQ(f_.screen.cells(), before.cells());
  EXPECT_TRUE(f_.screen.cursorVisible);
}

TEST_F(HelpWindowTest, ReferencesLeadToTheirPagesAndBackspaceComesBack) {
  f_.kit.SelectHelpCategory(1);
  ReadUntilEnter({keys::kF1, keys::kTab, keys::kEnter, keys::kDown, keys::kPageDown,
                  keys::kBackspace, keys::kBackTab, keys::kEnter, keys::kEscape, keys::kEnter});
  // Tab to the second reference, Enter: the long page.
  const Screen& long1 = f_.AtWait(3);
  EXPECT_EQ(TextRow(long1, 0, 6), "line 1");
  EXPECT_EQ(TextRow(long1, 17, 7), "line 18");
  // Down scrolls one line; PgDn as far as the last line.
  EXPECT_EQ(TextRow(f_.AtWait(4), 0, 6), "line 2");
  EXPECT_EQ(TextRow(f_.AtWait(5), 0, 7), "line 13");
  EXPECT_EQ(TextRow(f_.AtWait(5), 17, 7), "line 30");
  // Backspace: the first page again, the second reference still chosen.
  const Screen& back = f_.AtWait(6);
  EXPECT_EQ(TextRow(back, 0, 25), "The lists of the gateway.");
  EXPECT_EQ(RowAttributes(back, 4, 24, 27), std::string(4, '\x75'));
  // Shift-Tab back to the form, Enter: its page.
  EXPECT_EQ(TextRow(f_.AtWait(8), 0, 25), "The settings of one list.");
}

TEST_F(HelpWindowTest, PushedCategoriesArePoppedAndUnknownOnesSaySo) {
  f_.kit.SelectHelpCategory(1);
  f_.kit.PushHelpCategory();
  f_.kit.SelectHelpCategory(101);
  ReadUntilEnter({keys::kF1, keys::kEscape, keys::kEnter});
  EXPECT_EQ(TextRow(f_.AtWait(1), 0, 46), "No help is available here (help category 101).");
  f_.kit.PopHelpCategory();
  EXPECT_EQ(f_.kit.helpCategory(), 1);
  f_.kit.PopHelpCategory();  // more pops than pushes: the category stays
  EXPECT_EQ(f_.kit.helpCategory(), 1);
}

TEST_F(HelpWindowTest, AFileThatCannotBeReadIsNamedInTheWindow) {
  HelpSetup setup;
  setup.fileName = tree_.Path("MISSING.HLP");
  f_.kit.DefineHelp(setup, fs_.get());
  ReadUntilEnter({keys::kF1, keys::kEscape, keys::kEnter});
  EXPECT_EQ(TextRow(f_.AtWait(1), 0, 29), "The help file cannot be read:");
  EXPECT_NE(TextRow(f_.AtWait(1), 1, 60).find("MISSING.HLP"), std::string::npos);
}

TEST_F(HelpWindowTest, HelpAndHotKeysAreNotHandedOut) {
  int runs = 0;
  f_.kit.SetHotKey(Key::kF3, [&] {
    ++runs;
    return KeyEvent{Key::kChar, 'z'};
  });
  f_.keyboard.TypeEach({keys::kF1, keys::kF3, keys::kEscape, keys::kF3});
  KeyEvent event;
  ASSERT_TRUE(f_.kit.ReadKey(&event));
  // F3 inside the help window is no hot key; outside it passes "z" on.
  EXPECT_EQ(event, (KeyEvent{Key::kChar, 'z'}));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(f_.kit.ReadKey(&event));
  EXPECT_TRUE(f_.kit.keyboardEnded());
}

}  // namespace
}  // namespace orvik
