// The gateway screen: boxes and colours, the Job Status fields, the status
// line, and what keys do to a run.
#include "gateway/core/status_screen.h"

#include <ostream>
#include <string>

#include "common/text.h"
#include "tests/gateway/core/status_screen_fixture.h"

namespace orvik::testing {
namespace {

// Checks the gateway screen cell by cell and as row text: a test fills in gateway_, calls
// DrawScreen, RefreshJobStatus or ShowStatus, and reads the console's Screen back. Rows and
// columns count from 1, and RowText includes both end columns, so columns 3 to 12 hold a
// ten-character date. JobStatusTest and StatusLineTest draw the whole screen in SetUp, so their
// cases start from a finished layout. The last tests swap gateway_.platform.console for a
// terminal, an unseen console or null to compare what reaches the screen, printed_ and the debug
// file.
struct PaletteCase {
  bool monochrome;
  uint8_t titleFrame, titleText, boxFrame, field;
};

// GoogleTest finds this overload through the namespace of PaletteCase and uses it to describe the
// parameter in failure messages.
void PrintTo(const PaletteCase& c, std::ostream* os) {
  *os << (c.monochrome ? "monochrome" : "colour");
}

class ScreenLayoutTest : public StatusScreenTest,
                         public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(ScreenLayoutTest, BoxesTitleAndColours) {
  const PaletteCase& c = GetParam();
  // Must be set before DrawScreen, because the colours checked below are those chosen while
  // drawing.
  screen().monochrome = c.monochrome;
  DrawScreen(gateway_);

  struct Corner {
    int row, column;
    uint8_t character, attribute;
  };
  // The cells pin a title box on rows 1 to 4 and a second box on rows 5 to 15 with a divider on
  // row 13. The blanks inside check the fill colours, and the last two entries check the first and
  // last cells below the boxes.
  const Corner corners[] = {
      {1, 1, 0xDA, c.titleFrame},  {1, 80, 0xBF, c.titleFrame}, {4, 1, 0xC0, c.titleFrame},
      {4, 80, 0xD9, c.titleFrame}, {2, 1, 0xB3, c.titleFrame},  {3, 80, 0xB3, c.titleFrame},
      {1, 40, 0xC4, c.titleFrame}, {5, 1, 0xDA, c.boxFrame},    {5, 80, 0xBF, c.boxFrame},
      {15, 1, 0xC0, c.boxFrame},   {15, 80, 0xD9, c.boxFrame},  {13, 1, 0xC3, c.boxFrame},
      {13, 80, 0xB4, c.boxFrame},  {13, 2, 0xC4, c.boxFrame},   {13, 79, 0xC4, c.boxFrame},
      {14, 1, 0xB3, c.boxFrame},   {6, 80, 0xB3, c.boxFrame},   {15, 40, 0xC4, c.boxFrame},
      {6, 2, ' ', c.field},        {14, 79, ' ', c.field},      {2, 79, ' ', c.titleText},
      {16, 1, ' ', 0x07},          {25, 80, ' ', 0x07},
  };
  for (const Corner& corner : corners) {
    SCOPED_TRACE(::testing::Message() << "row " << corner.row << " column " << corner.column);
    EXPECT_EQ(screen().At(corner.row, corner.column).character, corner.character);
    EXPECT_EQ(screen().At(corner.row, corner.column).attribute, corner.attribute);
  }

  // The text starts at column 2, so offset 27 is column 29, the cell whose attribute is checked
  // below; the 22 characters end at column 50.
  EXPECT_EQ(screen().RowText(2, 2, 77).substr(27, 22), "Orvikon Gateway v2.10a");
  EXPECT_EQ(screen().RowText(2, 3, 12), "12-21-1994");
  EXPECT_EQ(screen().RowText(2, 71, 78), "16:20:05");
  EXPECT_EQ(screen().At(2, 29).attribute, c.titleText);
  EXPECT_EQ(screen().At(2, 3).attribute, c.titleText);
  // Row 3 only has to hold some text; its wording is not pinned here.
  EXPECT_NE(Trim(screen().RowText(3, 2, 79)), "");
  EXPECT_EQ(screen().RowText(13, 3, 14), " Job Status ");
  EXPECT_EQ(screen().RowText(13, 65, 78), " ESC = Cancel ");
  // The captions sit on the divider and must keep the frame's attribute, not the field colour.
  EXPECT_EQ(screen().At(13, 4).attribute, c.boxFrame);
  EXPECT_EQ(screen().At(13, 70).attribute, c.boxFrame);
}

INSTANTIATE_TEST_SUITE_P(Palettes, ScreenLayoutTest,
                         ::testing::Values(PaletteCase{false, 0x3F, 0x31, 0x1F, 0x17},
                                           PaletteCase{true, 0x0E, 0x0E, 0x0E, 0x07}));

class JobStatusTest : public StatusScreenTest {
 protected:
  // The base SetUp has to come first: DrawScreen needs the console that it puts into gateway_.
  void SetUp() override {
    StatusScreenTest::SetUp();
    DrawScreen(gateway_);
    // The queue's length supplies the total and messageNumber the position, which gives "3 of 12"
    // on row 7.
    gateway_.setup.queue.assign(12, "MSG");
    gateway_.messageNumber = 3;
    InboundMessage& message = gateway_.message;
    message.senderDisplay = "clerk.mail @ sales (Sales Desk)";
    message.replyAddress = "desk @ sales";
    message.request = "INDEX HELP";
    message.subject = "INDEX";
  }
  // The value part of a field row (after its 17-column label), to the frame.
  std::string Value(int row) { return screen().RowText(row, 19, 79); }
};

TEST_F(JobStatusTest, FieldsShowTheMessageInHand) {
  gateway_.display.operationPrefix = "COPY: ";
  RefreshJobStatus(gateway_);
  EXPECT_EQ(screen().RowText(6, 2, 79),
            PadRight("     Host Name : Head Office (LIBRARY @ HQ)", 78));
  // Compares columns 2 to 37 only: a 17-character label, 7 characters of value and 12 blanks. The
  // rest of the row is left open.
  EXPECT_EQ(screen().RowText(7, 2, 37), "       Message : 3 of 12            ");
  EXPECT_EQ(screen().RowText(8, 2, 18), "          From : ");
  // The name in brackets moves to the front: "clerk.mail @ sales (Sales Desk)" is shown as "Sales
  // Desk (clerk.mail @ sales)". The width of 61 is columns 19 to 79.
  EXPECT_EQ(Value(8), PadRight("Sales Desk (clerk.mail @ sales)", 61));
  EXPECT_EQ(screen().RowText(9, 2, 18), "  Send Info To : ");
  EXPECT_EQ(Value(9), PadRight("desk @ sales", 61));
  EXPECT_EQ(screen().RowText(10, 2, 18), "       Request : ");
  EXPECT_EQ(Value(10), PadRight("INDEX HELP", 61));
  EXPECT_EQ(screen().RowText(11, 2, 18), "    Processing : ");
  EXPECT_EQ(Value(11), PadRight("INDEX", 61));
  EXPECT_EQ(screen().RowText(12, 2, 18), "       Subject : ");
  // Without an answer subject, this row joins operationPrefix and the message subject, while row
  // 11 shows the subject alone.
  EXPECT_EQ(Value(12), PadRight("COPY: INDEX", 61));
  for (int row = 6; row <= 12; ++row) EXPECT_EQ(screen().At(row, 30).attribute, 0x17) << row;

  // An answer subject takes the place of both parts: operationPrefix is still "COPY: " here, yet
  // it no longer appears.
  gateway_.display.answerSubject = "Your request for INDEX";
  RefreshJobStatus(gateway_);
  EXPECT_EQ(Value(12), PadRight("Your request for INDEX", 61));
}

// replyAddress is still "desk @ sales" from SetUp, so the test also shows that toList makes the
// list win over the reply address.
TEST_F(JobStatusTest, ListMessageShowsTheListInSendInfoTo) {
  gateway_.message.toList = true;
  gateway_.display.listName = "NEWS";
  gateway_.display.listDescription = "Company news";
  RefreshJobStatus(gateway_);
  EXPECT_EQ(Value(9), PadRight("NEWS (Company news)", 61));
}

TEST_F(JobStatusTest, LongValuesAreCutAndTheFrameStays) {
  const std::string longSubject(70, 'S');
  gateway_.message.subject = longSubject;
  RefreshJobStatus(gateway_);
  // Of the 70 characters, 55 fit in columns 19 to 73; columns 74 to 79 stay blank, and the frame
  // in column 80 survives.
  EXPECT_EQ(screen().RowText(11, 19, 73), std::string(55, 'S'));
  EXPECT_EQ(screen().RowText(11, 74, 79), "      ");
  EXPECT_EQ(screen().At(11, 80).character, 0xB3);

  // A short value after a long one shows that the field is blanked to its end; otherwise the old S
  // characters would remain behind "SHORT".
  gateway_.message.subject = "SHORT";
  RefreshJobStatus(gateway_);
  EXPECT_EQ(Value(11), PadRight("SHORT", 61));
}

TEST_F(JobStatusTest, FieldsWithoutValueKeepWhatWasShown) {
  RefreshJobStatus(gateway_);
  const std::string message = screen().RowText(7);
  const std::string from = screen().RowText(8);
  const std::string sendTo = screen().RowText(9);

  // Number 0 and a default message leave these fields without a value. Rows 7 to 9 must then keep
  // the earlier message's text.
  gateway_.messageNumber = 0;
  gateway_.message = InboundMessage();
  RefreshJobStatus(gateway_);
  EXPECT_EQ(screen().RowText(7), message);
  EXPECT_EQ(screen().RowText(8), from);
  EXPECT_EQ(screen().RowText(9), sendTo);
  // Request behaves differently from the three rows above: an empty value blanks it.
  EXPECT_EQ(Value(10), std::string(61, ' '));
}

class StatusLineTest : public StatusScreenTest {
 protected:
  void SetUp() override {
    StatusScreenTest::SetUp();
    DrawScreen(gateway_);
  }
  std::string StatusLine() { return screen().RowText(14, 2, 79); }
};

TEST_F(StatusLineTest, TextIsIndentedCutAndClearsTheRest) {
  // Leading blanks give way to an indent of two, so four blanks before "4 Messages" become two.
  // The long text keeps 76 of its 100 characters, since 2 + 76 fills the 78 columns. The empty
  // text follows it to prove that the whole line is cleared.
  const std::string longText(100, 'L');
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"Counting Messages", "  Counting Messages"},
      {"    4 Messages", "  4 Messages"},
      {"  Opening 0000ABCD", "  Opening 0000ABCD"},
      {longText, "  " + longText.substr(0, 76)},
      {"", ""},
  };
  for (const Case& c : cases) {
    Show(c.text);
    EXPECT_EQ(StatusLine(), PadRight(c.shown, 78)) << c.text;
    // Both ends of the line are checked, so the status colour must cover the padding as well as
    // the text.
    EXPECT_EQ(screen().At(14, 2).attribute, 0x70);
    EXPECT_EQ(screen().At(14, 79).attribute, 0x70);
    EXPECT_EQ(screen().At(14, 80).character, 0xB3);
  }
  // Headless: each status line is also a plain line, as it was given.
  ASSERT_EQ(printed_.size(), std::size(cases));
  EXPECT_EQ(printed_[1], "    4 Messages");
  // The status line's 0x70 must not stay behind as the current attribute; later writing goes on in
  // the field colour.
  EXPECT_EQ(screen().currentAttribute, 0x17);
}

TEST_F(StatusLineTest, EveryStatusLineUpdatesDateAndTime) {
  // Set after SetUp has drawn the old time, so the new values can only come from the Show below.
  clock_.now = DateTime{1995, 1, 2, 3, 4, 59, 1};
  Show("Counting Messages");
  EXPECT_EQ(screen().RowText(2, 3, 12), "01-02-1995");
  EXPECT_EQ(screen().RowText(2, 71, 78), "03:04:59");
}

TEST_F(StatusLineTest, OtherKeysAreSwallowed) {
  // Two keys meet two status lines, so the test holds whether a call takes a single key or empties
  // the queue.
  keyboard_.typedAhead = {kLetterKey, kLetterKey};
  Show("Counting Messages");
  Show("Processing Message 1");
  EXPECT_TRUE(keyboard_.typedAhead.empty());
  EXPECT_EQ(StatusLine(), PadRight("  Processing Message 1", 78));
}

TEST_F(StatusLineTest, EscapeEndsTheRun) {
  // Hidden beforehand, so that a visible cursor afterwards is the work of the cancelled call and
  // not just the starting state.
  screen().cursorVisible = false;
  Show("Processing Message 1");
  keyboard_.typedAhead = {kEscapeKey};
  // Calls ShowStatus directly because Show asserts success. The text passed here never stays on
  // the line: the termination notice takes its place.
  Status cancelled = ShowStatus(gateway_, "  Opening 0000ABCD");
  EXPECT_EQ(cancelled.code(), StatusCode::kCancelled);
  EXPECT_EQ(StatusLine(), PadRight("  Terminated By User", 78));
  EXPECT_TRUE(screen().cursorVisible);
  EXPECT_EQ(screen().cursorRow, 23);
  EXPECT_EQ(screen().cursorColumn, 1);
  EXPECT_EQ(screen().currentAttribute, 0x07);
  EXPECT_EQ(printed_.back(), "  Terminated By User");

  // Whatever the caller reports while unwinding, the run stays ended.
  EXPECT_EQ(ShowStatus(gateway_, "Counting Messages").code(), StatusCode::kCancelled);
  EXPECT_EQ(StatusLine(), PadRight("  Terminated By User", 78));
}

// A terminal: the screen is shown on every Refresh; the keyboard notes
// whether the screen had been shown when the gateway began to wait.
class FakeTerminal : public Console, public Keyboard {
 public:
  Screen& screen() override { return screen_; }
  Keyboard& keyboard() override { return *this; }
  // Copies the status row and row 23, where the STEP prompt is expected, as they stand now. Text
  // drawn later without another Refresh is therefore missing from the copy.
  void Refresh() override {
    shown = screen_.RowText(14) + screen_.RowText(23);
    shownGeneration = screen_.generation;
  }
  bool headless() const override { return false; }
  void Close() override {}
  bool Poll(KeyEvent*) override { return false; }
  // Answers at once with a key other than Escape, so a STEP run continues, and saves what had been
  // shown up to that moment.
  bool Wait(KeyEvent* event) override {
    shownWhenWaiting = shown;
    *event = kLetterKey;
    return true;
  }
  std::string shown, shownWhenWaiting;
  uint64_t shownGeneration = 0;

 private:
  Screen screen_;
};

TEST_F(StatusLineTest, TerminalIsRefreshedAndGetsNoPlainLines) {
  FakeTerminal terminal;
  gateway_.platform.console = &terminal;
  // The new console has its own Screen, so the drawing done in SetUp does not count for it. From
  // here on the fixture's screen() still reads the old console.
  DrawScreen(gateway_);
  StartDebug(/*step=*/true);
  Show("Counting Messages");
  EXPECT_TRUE(printed_.empty());
  EXPECT_NE(terminal.shownWhenWaiting.find("Counting Messages"), std::string::npos);
  EXPECT_NE(terminal.shownWhenWaiting.find("Press a key to continue ..."), std::string::npos);
  // Whatever was drawn last has been shown.
  gateway_.message.subject = "LISTS";
  RefreshJobStatus(gateway_);
  // Equal generations mean that nothing was drawn after the last Refresh.
  EXPECT_EQ(terminal.shownGeneration, terminal.screen().generation);
  RestoreScreen(gateway_);
  EXPECT_EQ(terminal.shownGeneration, terminal.screen().generation);
}

TEST_F(StatusLineTest, UnseenConsoleGetsPlainLinesAndAnUndrawnScreen) {
  std::unique_ptr<Console> unseen = NewUnseenConsole();
  gateway_.platform.console = unseen.get();
  DrawScreen(gateway_);
  StartDebug();
  Show("Counting Messages");
  gateway_.message.subject = "LISTS";
  RefreshJobStatus(gateway_);
  RestoreScreen(gateway_);
  EXPECT_EQ(printed_, std::vector<std::string>{"Counting Messages"});
  // A newly made Screen supplies the generation of an untouched one, so no number has to be fixed
  // here.
  EXPECT_EQ(unseen->screen().generation, Screen().generation) << "nothing was drawn";
  EXPECT_NE(ReadPublicFile("LIBRARY.DBG").find("Counting Messages"), std::string::npos)
      << "the debug file is written all the same";
}

TEST_F(StatusLineTest, WorksWithoutStateOrConsole) {
  // With the state pointer cleared but the console still present, the status line must be drawn as
  // usual.
  gateway_.screen = nullptr;
  Show("Counting Messages");
  EXPECT_EQ(StatusLine(), PadRight("  Counting Messages", 78));
  // Without a console there is nothing to read back: Show must still report success, and the other
  // two calls need only return.
  gateway_.platform.console = nullptr;
  Show("Counting Messages");
  RefreshJobStatus(gateway_);
  DrawScreen(gateway_);
}

}  // namespace
}  // namespace orvik::testing
