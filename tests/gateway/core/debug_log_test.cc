// DEBUG and STEP: the debug box and window, LIBRARY.DBG, waiting for a key.
#include <ostream>
#include <string>

#include "common/text.h"
#include "gateway/core/status_screen.h"
#include "gateway/core/status_screen_state.h"
#include "tests/gateway/core/status_screen_fixture.h"

namespace orvik::testing {
namespace {

// What one run writes ahead of its status lines. It begins with a line end, which leaves a blank
// line after an earlier run, and closes with a blank line before the first status line. Date and
// time are constants, so the tests rely on a fixed clock.
constexpr char kHeader[] =
    "\r\n"
    "========= 12-21-1994 ====== 16:20:05 =================\r\n"
    "Orvikon : 2.10a\r\n"
    "Command Issued  : F:\\MHS\\MAIL\\GATES\\LIBRARY\\ DEBUG\r\n"
    "\r\n";

// Draws the normal screen before each test, so that the debug box opened by StartDebug lies on top
// of it as in a run. WindowRow reads columns 4 to 78, which makes 75 characters; the expected
// texts are padded to that width.
class DebugLogTest : public StatusScreenTest {
 protected:
  void SetUp() override {
    StatusScreenTest::SetUp();
    DrawScreen(gateway_);
  }
  // A row of the debug window (columns 4 to 78).
  std::string WindowRow(int row) { return screen().RowText(row, 4, 78); }
};

TEST_F(DebugLogTest, HeaderIsAppendedToWhatEarlierRunsWrote) {
  // Written before the debug file is opened, so the check fails if opening truncates the file
  // instead of appending.
  WritePublicFile("LIBRARY.DBG", "earlier run\r\n");
  StartDebug();
  Show("Orvikon - Processing requests on 12-21-1994 at 16:20:05");
  Show("  Opening 0000ABCD");
  RestoreScreen(gateway_);
  EXPECT_EQ(ReadPublicFile("LIBRARY.DBG"),
            std::string("earlier run\r\n") + kHeader +
                "Orvikon - Processing requests on 12-21-1994 at 16:20:05\r\n"
                "  Opening 0000ABCD\r\n");
}

TEST_F(DebugLogTest, HeaderDateLineEndsAfterSeventeenEquals) {
  StartDebug();
  const std::string file = ReadPublicFile("LIBRARY.DBG");
  // Skips the header's leading CR LF (two bytes) and takes the text up to the next one. The 54
  // characters are 9 equals signs, the date (10), 6 equals signs, the time (8), 17 equals signs
  // and 4 blanks.
  const std::string line = file.substr(2, file.find("\r\n", 2) - 2);
  EXPECT_EQ(line.size(), 54u);
  EXPECT_TRUE(line.ends_with(" " + std::string(17, '='))) << line;
}

TEST_F(DebugLogTest, BoxAndWindowAreDrawn) {
  StartDebug();
  // The box covers rows 16 to 24 over the full width of 80 columns, with a different character in
  // each corner. Its title lies in the top edge at columns 3 to 21, 19 characters with the blank
  // on either side.
  EXPECT_EQ(screen().At(16, 1).character, 0xDA);
  EXPECT_EQ(screen().At(16, 80).character, 0xBF);
  EXPECT_EQ(screen().At(24, 1).character, 0xC0);
  EXPECT_EQ(screen().At(24, 80).character, 0xD9);
  EXPECT_EQ(screen().RowText(16, 3, 21), " Debug Information ");
  EXPECT_EQ(screen().At(16, 5).attribute, 0x1F);
  // The seven rows between the edges hold the text. The frame in columns 1 and 80 and the text
  // area from 4 to 78 have different attributes, and the text area must start out blank.
  for (int row = 17; row <= 23; ++row) {
    EXPECT_EQ(screen().At(row, 1), (Cell{0xB3, 0x1F})) << row;
    EXPECT_EQ(screen().At(row, 80), (Cell{0xB3, 0x1F})) << row;
    EXPECT_EQ(screen().At(row, 4).attribute, 0x07) << row;
    EXPECT_EQ(screen().At(row, 78).attribute, 0x07) << row;
    EXPECT_EQ(WindowRow(row), std::string(75, ' ')) << row;
  }
}

// One palette: the kind of screen and the attribute expected on lines that begin with the
// product's name. Other lines have the same attribute on both kinds.
struct WindowColourCase {
  bool monochrome;
  uint8_t highlight;
};

void PrintTo(const WindowColourCase& c, std::ostream* os) {
  *os << (c.monochrome ? "monochrome" : "colour");
}

class DebugWindowColourTest : public DebugLogTest,
                              public ::testing::WithParamInterface<WindowColourCase> {};

TEST_P(DebugWindowColourTest, ProductLinesAreHighlighted) {
  screen().monochrome = GetParam().monochrome;
  // SetUp has already drawn the screen before the parameter was applied, so it is drawn again once
  // the kind of screen is set.
  DrawScreen(gateway_);
  StartDebug();
  Show("Orvikon - Processing requests on 12-21-1994 at 16:20:05");
  Show("  Opening 0000ABCD");
  // New lines enter at row 23 and push older ones up, so the first of the two is now on row 22.
  EXPECT_EQ(WindowRow(22), PadRight("Orvikon - Processing requests on 12-21-1994 at 16:20:05", 75));
  EXPECT_EQ(screen().At(22, 4).attribute, GetParam().highlight);
  EXPECT_EQ(WindowRow(23), PadRight("  Opening 0000ABCD", 75));
  // Column 6 holds the first letter after the two leading blanks, so this tests the attribute of
  // real text and not of padding.
  EXPECT_EQ(screen().At(23, 6).attribute, 0x07);
}

INSTANTIATE_TEST_SUITE_P(Palettes, DebugWindowColourTest,
                         ::testing::Values(WindowColourCase{false, 0x0F},
                                           WindowColourCase{true, 0x0E}));

TEST_F(DebugLogTest, WindowScrollsAndWrapsLongLines) {
  StartDebug();
  for (int i = 1; i <= 9; ++i) Show("line " + std::to_string(i));
  for (int row = 17; row <= 23; ++row) {
    EXPECT_EQ(WindowRow(row), PadRight("line " + std::to_string(row - 14), 75));
  }
  std::string longText;
  for (int i = 0; i < 100; ++i) longText += static_cast<char>('A' + i % 26);
  Show(longText);
  EXPECT_EQ(WindowRow(21), PadRight("line 9", 75));
  EXPECT_EQ(WindowRow(22), longText.substr(0, 75));
  EXPECT_EQ(WindowRow(23), PadRight(longText.substr(75), 75));
  // Scrolling stays inside the window: frame and box margins are untouched.
  for (int row = 17; row <= 23; ++row) {
    EXPECT_EQ(screen().At(row, 1).character, 0xB3);
    EXPECT_EQ(screen().RowText(row, 2, 3), "  ");
    EXPECT_EQ(screen().At(row, 2).attribute, 0x17);
    EXPECT_EQ(screen().At(row, 79), (Cell{' ', 0x17}));
  }
  EXPECT_EQ(screen().At(24, 1).character, 0xC0);
}

TEST_F(DebugLogTest, StepWaitsForAKeyAndTheKeyOnlyContinues) {
  StartDebug(/*step=*/true);
  // This key arrives only once the program is waiting, whereas typedAhead holds keys pressed
  // before. The same ESC continues in the first case and cancels in the second.
  keyboard_.whileWaiting = {kEscapeKey};
  Show("Counting Messages");
  // An empty queue proves that the wait took place and used up the key.
  EXPECT_TRUE(keyboard_.whileWaiting.empty());
  EXPECT_EQ(WindowRow(22), PadRight("Counting Messages", 75));
  EXPECT_EQ(WindowRow(23), PadRight("Press a key to continue ...", 75));

  // The next ESC, pressed before a status line, ends the run.
  keyboard_.typedAhead = {kEscapeKey};
  // Answers the wait that follows the termination line. The typed-ahead ESC has been taken by
  // then, so another key is needed.
  keyboard_.whileWaiting = {kLetterKey};
  EXPECT_EQ(ShowStatus(gateway_, "  1 Message").code(), StatusCode::kCancelled);
  EXPECT_EQ(WindowRow(22), PadRight("Orvikon - Terminated By User", 75));
  EXPECT_EQ(screen().At(22, 4).attribute, 0x0F);
  // The prompt and the termination line appear in the window only. The file goes from one status
  // line straight to the next, as the check of its last lines shows.
  EXPECT_EQ(WindowRow(23), PadRight("Press a key to continue ...", 75));
  EXPECT_TRUE(keyboard_.whileWaiting.empty());
  // The line about to be shown is kept in the file; the file is closed.
  EXPECT_TRUE(ReadPublicFile("LIBRARY.DBG").ends_with("Counting Messages\r\n  1 Message\r\n"));
  EXPECT_FALSE(state_->debugFile.isOpen());
}

TEST_F(DebugLogTest, StepWithoutAnyKeyToComeDoesNotHang) {
  std::unique_ptr<Console> noKeys = NewHeadlessConsole();
  // Replaced before StartDebug, so that the STEP waits use a console from which no key will come.
  // The wait has to give up by itself, and both status lines must still reach the file.
  gateway_.platform.console = noKeys.get();
  StartDebug(/*step=*/true);
  Show("Counting Messages");
  Show("Processing Message 1");
  EXPECT_TRUE(
      ReadPublicFile("LIBRARY.DBG").ends_with("Counting Messages\r\nProcessing Message 1\r\n"));
}

TEST_F(DebugLogTest, WithoutDebugNothingIsLogged) {
  Show("Counting Messages");
  EXPECT_FALSE(std::filesystem::exists(PublicDir() / "LIBRARY.DBG"));
  // Row 20 lies in the middle of where the window would be, so a window opened without DEBUG would
  // show its text or frame around here.
  EXPECT_EQ(WindowRow(20), std::string(75, ' '));
}

TEST_F(DebugLogTest, DebugFileThatCannotBeOpenedFails) {
  std::filesystem::remove_all(PublicDir());
  // The switch is set by hand and OpenDebugWindow called directly, so that its returned status can
  // be examined.
  gateway_.setup.debug = true;
  EXPECT_FALSE(OpenDebugWindow(gateway_).ok());
}

TEST_F(DebugLogTest, FailingDebugFileEndsTheRunButNotItsErrorLine) {
  // The header takes five writes; the second status line's write fails.
  std::unique_ptr<FileSystem> failing;
  // Writes 1 to 5 are the header, write 6 is "Counting Messages" and write 7 is the line that
  // fails. A change in how the header is split into writes moves the fault, and this number must
  // follow.
  ASSERT_TRUE(NewFaultFileSystem(fs_.get(), "write:7:ENOSPC", &failing).ok());
  // Uses the same drive table on top of the failing file system. It has to be in place before
  // StartDebug, so that LIBRARY.DBG is opened through it.
  Dos dos(*failing, dos_->drives());
  gateway_.platform.dos = &dos;
  StartDebug();
  Show("Counting Messages");
  Status failed = ShowStatus(gateway_, "Processing Message 1");
  EXPECT_EQ(failed.code(), StatusCode::kNoSpace);
  EXPECT_NE(failed.message().find("LIBRARY.DBG"), std::string::npos) << failed.message();

  // The error path's own status line is shown, not refused again.
  Show("Error 39: disk full");
  // Row 14 is the normal status line, where the text is set in by two blanks and padded to 78
  // characters.
  EXPECT_EQ(screen().RowText(14, 2, 79), PadRight("  Error 39: disk full", 78));
  // Neither the refused line nor the error line reached the file; it still ends with the last line
  // written successfully.
  EXPECT_TRUE(ReadPublicFile("LIBRARY.DBG").ends_with("\r\n\r\nCounting Messages\r\n"));
}

}  // namespace
}  // namespace orvik::testing
