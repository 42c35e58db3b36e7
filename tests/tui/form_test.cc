// Forms: fields in their colours, masks and conversions, the keys that move
// between fields and end the form, checks that refuse or rewrite a value
// when the cursor leaves a field or the form is accepted, and the help
// category of the field being edited.
#include "tui/form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "tests/tui/kit_fixture.h"

namespace orvik {
namespace {

using ::orvik::testing::KitFixture;
using ::orvik::testing::RowAttributes;
using ::orvik::testing::RowText;
namespace keys = ::orvik::testing::keys;

constexpr uint8_t kForm = 0x1F;
constexpr uint8_t kField = 0x17;
constexpr uint8_t kEditing = 0x71;

std::string Required(std::string* value) {
  *value = TrimRight(*value);
  return value->empty() ? "This field is required!" : "";
}

// Leading digits as a number, back to decimal text: "12x" is 12, "" is 0.
std::string AsNumber(std::string* value) {
  std::string text = TrimRight(*value);
  long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  *value = std::to_string(number);
  return "";
}

// A form like the list settings: the window at rows 4 to 22, columns 1 to
// 77, fields from inner column 17.
class FormTest : public ::testing::Test {
 protected:
  // Also called again by table tests for each case: a new kit, form and keyboard.
  void SetUp() override {
    f_ = std::make_unique<KitFixture>();
    WindowSpec spec;
    spec.top = 4;
    spec.left = 1;
    spec.bottom = 22;
    spec.right = 77;
    spec.frameAttribute = kForm;
    spec.attribute = kForm;
    window_ = f_->kit.windows().Open(spec);
    fields_ = {
        Field(0, "????????", FieldConversion::kUpperCase, 21, Required, ""),
        Field(1, std::string(24, '?'), FieldConversion::kNone, 22, nullptr, "old text"),
        Field(6, "Y", FieldConversion::kUpperCase, 24, nullptr, "N"),
        Field(8, "????", FieldConversion::kUpperCase, 25, AsNumber, "50"),
    };
  }

  static FormField Field(int row, std::string mask, FieldConversion conversion, int help,
                         std::function<std::string(std::string*)> check, std::string value) {
    FormField field;
    field.row = row;
    field.column = 17;
    field.mask = std::move(mask);
    field.conversion = conversion;
    field.helpCategory = help;
    field.check = std::move(check);
    field.value = std::move(value);
    return field;
  }

  FormResult Read(const std::vector<std::string>& typed) {
    f_->keyboard.TypeEach(typed);
    return ReadForm(f_->kit, window_, &fields_, FormColours{kField, kEditing});
  }

  // Screen row of a field's inner row; fields start at screen column 19.
  static int RowOf(int innerRow) { return 5 + innerRow; }

  std::unique_ptr<KitFixture> f_;
  WindowId window_ = 0;
  std::vector<FormField> fields_;
};

TEST_F(FormTest, FieldsShowInTheirColoursAndTheOneBeingEditedIsHighlighted) {
  EXPECT_EQ(Read({}), FormResult::kCancelled);
  const Screen& first = f_->AtWait(0);
  EXPECT_EQ(RowAttributes(first, RowOf(0), 19, 26), std::string(8, kEditing));
  EXPECT_EQ(RowText(first, RowOf(1), 19, 42), PadRight("old text", 24));
  EXPECT_EQ(RowAttributes(first, RowOf(1), 19, 42), std::string(24, kField));
  EXPECT_EQ(RowAttributes(first, RowOf(1), 43, 43), std::string(1, kForm));
  EXPECT_EQ(RowText(first, RowOf(8), 19, 22), "50  ");
  EXPECT_TRUE(first.cursorVisible);
  EXPECT_EQ(first.cursorRow - 1, RowOf(0));
  EXPECT_EQ(first.cursorColumn - 1, 19);
}

TEST_F(FormTest, TypingFollowsTheMaskAndTheConversion) {
  EXPECT_EQ(Read({"n", "e", "w", "s", keys::kTab, keys::kEnd, "!", keys::kTab, "x", "y",
                  keys::kCtrlEnter}),
            FormResult::kAccepted);
  EXPECT_EQ(fields_[0].value, "NEWS    ");
  EXPECT_EQ(fields_[1].value, PadRight("old text!", 24));
  // "x" is refused with a beep; "y" replaces the value, upper case.
  EXPECT_EQ(fields_[2].value, "Y");
  EXPECT_EQ(f_->screen.bells, 1u);
}

TEST_F(FormTest, KeysMoveBetweenFieldsBothWaysRoundTheEnds) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int help;  // the category of the field the cursor ends in
  } cases[] = {
      {"enter", {keys::kEnter}, 22},
      {"tab", {keys::kTab}, 22},
      {"down", {keys::kDown}, 22},
      {"up from the first to the last", {keys::kUp}, 25},
      {"shift-tab from the first to the last", {keys::kBackTab}, 25},
      {"tab from the last to the first", {keys::kUp, keys::kTab}, 21},
      {"three on, one back", {keys::kTab, keys::kDown, keys::kEnter, keys::kUp}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fields_[0].value = "NEWS";
    std::vector<std::string> typed = c.keys;
    typed.push_back("7");
    EXPECT_EQ(Read(typed), FormResult::kCancelled);
    EXPECT_EQ(f_->kit.helpCategory(), c.help);
  }
}

TEST_F(FormTest, EnterOnTheLastFieldCtrlEnterAndF10AcceptEscCancelsOnceEnabled) {
  fields_[0].value = "NEWS";
  EXPECT_EQ(Read({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter}), FormResult::kAccepted);
  SetUp();
  fields_[0].value = "NEWS";
  EXPECT_EQ(Read({keys::kTab, keys::kF10}), FormResult::kAccepted);
  SetUp();
  fields_[0].value = "NEWS";
  EXPECT_EQ(Read({keys::kCtrlEnter}), FormResult::kAccepted);

  SetUp();
  fields_[0].value = "NEWS";
  EXPECT_EQ(Read({keys::kEscape, "x", keys::kCtrlEnter}), FormResult::kAccepted);
  EXPECT_EQ(fields_[0].value, "XEWS    ");
  SetUp();
  f_->kit.EnableEscape();
  EXPECT_EQ(Read({"x", keys::kEscape}), FormResult::kCancelled);
}

TEST_F(FormTest, ARefusedValueShowsTheErrorPopUpAndKeepsTheCursorInTheField) {
  EXPECT_EQ(Read({keys::kTab, keys::kEnter, keys::kCtrlEnter, keys::kEnter, "a", keys::kCtrlEnter}),
            FormResult::kAccepted);
  // Tab out of the empty name: the pop-up near the field, with a beep.
  const Screen& popUp = f_->AtWait(1);
  EXPECT_EQ(RowText(popUp, RowOf(0) + 1, 19, 45),
            "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4[ Error ]\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(RowText(popUp, RowOf(0) + 2, 19, 45), "\xB3 This field is required! \xB3");
  EXPECT_EQ(RowAttributes(popUp, RowOf(0) + 2, 19, 45), std::string(27, '\x4F'));
  EXPECT_EQ(RowAttributes(popUp, RowOf(0) + 3, 46, 47), "\x08\x08");
  EXPECT_FALSE(popUp.cursorVisible);
  // Closed by the Enter: the cursor is back in the name, shown.
  const Screen& after = f_->AtWait(2);
  EXPECT_EQ(RowText(after, RowOf(0) + 2, 19, 45), RowText(f_->AtWait(0), RowOf(0) + 2, 19, 45));
  EXPECT_EQ(after.cursorRow - 1, RowOf(0));
  EXPECT_TRUE(after.cursorVisible);
  // Ctrl-Enter in the empty name is refused too; the "a" lands in the name.
  EXPECT_EQ(f_->screen.bells, 2u);
  EXPECT_EQ(fields_[0].value, "A       ");
}

TEST_F(FormTest, AChecksRewrittenValueIsWhatTheFieldShowsAndGivesBack) {
  struct Case {
    std::vector<std::string> typed;  // into the size field, which shows "50"
    const char* value;
  } cases[] = {
      {{"1", "2", "x"}, "12  "},
      {{" ", " "}, "0   "},
      {{"0", "0", "7"}, "7   "},
      {{"a", "b", "c"}, "0   "},
  };
  for (const Case& c : cases) {
    SetUp();
    fields_[0].value = "NEWS";
    std::vector<std::string> typed = {keys::kUp};
    typed.insert(typed.end(), c.typed.begin(), c.typed.end());
    typed.push_back(keys::kTab);
    typed.push_back(keys::kCtrlEnter);
    EXPECT_EQ(Read(typed), FormResult::kAccepted);
    EXPECT_EQ(fields_[3].value, c.value);
    EXPECT_EQ(RowText(f_->screen, RowOf(8), 19, 22), c.value);
  }
}

TEST_F(FormTest, EditingKeysWorkWithinTheField) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // in the description, which holds "old text"
    const char* value;
  } cases[] = {
      {"replace from the start", {"N", "E", "W"}, "NEW text"},
      {"end goes past the last character", {keys::kEnd, "s"}, "old texts"},
      {"backspace at the start does nothing", {keys::kBackspace, "x"}, "xld text"},
      {"backspace pulls the rest left", {keys::kRight, keys::kRight, keys::kBackspace}, "od text"},
      {"delete under the cursor", {keys::kDelete, keys::kDelete}, "d text"},
      {"left stops at the start", {keys::kLeft, keys::kLeft, "X"}, "Xld text"},
      {"insert pushes the rest right", {keys::kInsert, "a", "n"}, "anold text"},
      {"home after moving", {keys::kEnd, keys::kHome, "O"}, "Old text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fields_[0].value = "NEWS";
    std::vector<std::string> typed = {keys::kTab};
    typed.insert(typed.end(), c.keys.begin(), c.keys.end());
    typed.push_back(keys::kCtrlEnter);
    EXPECT_EQ(Read(typed), FormResult::kAccepted);
    EXPECT_EQ(fields_[1].value, PadRight(c.value, 24));
  }
}

TEST_F(FormTest, AHotKeyRunsOnTopOfTheFormAndPassesNothingOn) {
  int runs = 0;
  f_->kit.SetHotKey(Key::kF3, [&] {
    ++runs;
    return KeyEvent{};
  });
  fields_[0].value = "NEWS";
  EXPECT_EQ(Read({keys::kF3, "x", keys::kCtrlEnter}), FormResult::kAccepted);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(fields_[0].value, "XEWS    ");
}

TEST(MaskAccepts, YTakesOnlyYesAndNoAndEveryMaskTakesABlank) {
  for (char c : std::string("YNyn ")) EXPECT_TRUE(MaskAccepts('Y', c)) << c;
  for (char c : std::string("xA1?")) EXPECT_FALSE(MaskAccepts('Y', c)) << c;
  for (char c : std::string("xA1? \xE9")) EXPECT_TRUE(MaskAccepts('?', c)) << c;
}

}  // namespace
}  // namespace orvik
