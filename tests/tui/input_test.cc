// Single-key prompts and wrapped text input: which keys they take, what
// they echo, and how Enter, Esc and an ended keyboard end them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tui/kit_fixture.h"
#include "tui/error_popup.h"
#include "tui/key_prompt.h"
#include "tui/text_input.h"

namespace orvik {
namespace {

using ::orvik::testing::KitFixture;
using ::orvik::testing::RowAttributes;
using ::orvik::testing::RowText;
namespace keys = ::orvik::testing::keys;

WindowSpec Box(int top, int left, int bottom, int right) {
  WindowSpec spec;
  spec.top = top;
  spec.left = left;
  spec.bottom = bottom;
  spec.right = right;
  spec.frameAttribute = 0x2F;
  spec.attribute = 0x2F;
  return spec;
}

TEST(PromptKey, AnswersAnAcceptedKeyEnterTheDefaultEscNothing) {
  struct Case {
    std::vector<std::string> keys;
    bool escapeEnabled;
    char answer;
    const char* echoed;  // what shows where the cursor was
  } cases[] = {
      {{"y"}, true, 'Y', "y"},
      {{"N"}, true, 'N', "N"},
      {{"x", keys::kDown, "1", "n"}, true, 'N', "n"},
      {{keys::kEnter}, true, 'N', " "},
      {{keys::kEscape}, true, 0, " "},
      {{keys::kEscape, "y"}, false, 'Y', "y"},
      {{}, false, 0, " "},
  };
  for (const Case& c : cases) {
    KitFixture f;
    if (c.escapeEnabled) f.kit.EnableEscape();
    WindowId box = f.kit.windows().Open(Box(10, 10, 12, 70));
    f.keyboard.TypeEach(c.keys);
    EXPECT_EQ(PromptKey(f.kit, box, 0, 57, "YyNn", 'n'), c.answer);
    EXPECT_EQ(RowText(f.screen, 11, 68, 68), c.echoed);
    EXPECT_EQ(f.screen.cursorRow - 1, 11);
    EXPECT_EQ(f.screen.cursorColumn - 1, 68);
  }
}

TEST(ReadWrappedText, RunsOnOverTheRowsAndBackspaceTakesTheLastBack) {
  KitFixture f;
  // Four inner rows of eight columns.
  WindowId box = f.kit.windows().Open(Box(10, 5, 15, 14));
  std::vector<std::string> typed;
  for (char c : std::string("CLERK @ HQ (night)")) typed.push_back(std::string(1, c));
  typed.push_back(keys::kBackspace);
  typed.push_back(keys::kBackspace);
  typed.push_back(keys::kLeft);  // ignored
  typed.push_back("\xC3\xA9");   // not printable ASCII: ignored
  typed.push_back(keys::kEnter);
  f.keyboard.TypeEach(typed);
  std::string text;
  EXPECT_TRUE(ReadWrappedText(f.kit, box, 255, &text));
  EXPECT_EQ(text, "CLERK @ HQ (nigh");
  EXPECT_EQ(RowText(f.screen, 11, 6, 13), "CLERK @ ");
  EXPECT_EQ(RowText(f.screen, 12, 6, 13), "HQ (nigh");
  // "t)" ran on into the third row and were taken back.
  EXPECT_EQ(RowText(f.screen, 13, 6, 13), "        ");
}

TEST(ReadWrappedText, StopsAtTheLengthAllowedAndEscEndsItEmpty) {
  KitFixture f;
  f.kit.EnableEscape();
  WindowId box = f.kit.windows().Open(Box(10, 5, 15, 14));
  f.keyboard.TypeEach({"a", "b", "c", "d", keys::kEnter});
  std::string text;
  EXPECT_TRUE(ReadWrappedText(f.kit, box, 3, &text));
  EXPECT_EQ(text, "abc");

  f.keyboard.TypeEach({"a", "b", keys::kEscape});
  EXPECT_FALSE(ReadWrappedText(f.kit, box, 255, &text));
  EXPECT_EQ(text, "");
}

TEST(ErrorPopup, NearTheBottomItOpensAboveAndAnyKeyClosesIt) {
  KitFixture f('.', 0x17);
  Screen before = f.screen;
  f.keyboard.TypeEach({keys::kEnter, "z"});
  ShowErrorPopup(f.kit, 22, 75, "Bad");
  // Rows 19 to 21, as far right as leaves room for the shadow.
  const Screen& shown = f.AtWait(0);
  EXPECT_EQ(RowText(shown, 19, 64, 77), ".\xDA\xC4[ Error ]\xC4\xBF");
  EXPECT_EQ(RowText(shown, 20, 64, 77), ".\xB3 Bad       \xB3");
  EXPECT_EQ(RowAttributes(shown, 20, 65, 79), std::string(13, '\x4F') + "\x08\x08");
  EXPECT_EQ(f.screen.bells, 1u);
  EXPECT_EQ(f.screen.cells(), before.cells());
  // The Enter closed it and went nowhere else.
  KeyEvent next;
  ASSERT_TRUE(f.kit.ReadKey(&next));
  EXPECT_EQ(next, (KeyEvent{Key::kChar, 'z'}));
}

}  // namespace
}  // namespace orvik
