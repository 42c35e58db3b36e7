// The access password never appears on the screen, on standard output, in
// LIBRARY.DBG or in LIBRARY.LOG, although a direct request carries it in its
// subject.
#include "gateway/core/password_mask.h"

#include <string>

#include "common/text.h"
#include "gateway/core/activity_log.h"
#include "gateway/core/status_screen.h"
#include "tests/gateway/core/status_screen_fixture.h"

namespace orvik::testing {
namespace {

// Checks password masking first on plain strings and then along the paths by which text leaves the
// gateway. A table fixes what MaskPassword returns, the appending and viewing forms are held to
// that result, and a fixture with the password in its request and subject drives the screen,
// printed output, debug file and log. Adjacent matches each get eight stars, whatever the
// password's length, and the scan resumes after a match, so "aa" in "aaa" leaves one "a".
TEST(MaskPasswordTest, EveryOccurrenceInAnyCaseBecomesAFixedMask) {
  struct Case {
    std::string password, text, masked;
  } cases[] = {
      {"", "Secret = C:\\X", "Secret = C:\\X"},
      {"Secret", "secret = C:\\X", "******** = C:\\X"},
      {"Secret", "C:\\X=SECRET", "C:\\X=********"},
      {"ab", "xABabx ab", "x****************x ********"},
      {"aa", "aaa", "********a"},
      {"averylongpassword", "AVERYLONGPASSWORD", "********"},
      {"Secret", "SECRE T", "SECRE T"},
      {"Secret", "", ""},
  };
  for (const Case& c : cases) {
    GatewaySetup setup;
    setup.accessPassword = c.password;
    EXPECT_EQ(MaskPassword(setup, c.text), c.masked) << c.password << " / " << c.text;
  }
}

// The forms that build into a buffer or avoid the copy mask the same way.
TEST(MaskPasswordTest, AppendedAndViewedFormsMaskAsTheCopyDoes) {
  GatewaySetup setup;
  setup.accessPassword = "Secret";
  for (const std::string text : {"secret = C:\\X", "C:\\X", "", "x SECRET y secret"}) {
    // Starts non-empty to show that the masked text is appended and the existing content kept.
    std::string buffer = "Subject: ";
    AppendMasked(setup, text, &buffer);
    EXPECT_EQ(buffer, "Subject: " + MaskPassword(setup, text)) << text;

    // Stale content must not show up in the view.
    std::string storage = "left over";
    const std::string_view viewed = MaskedView(setup, text, &storage);
    EXPECT_EQ(viewed, MaskPassword(setup, text)) << text;
    // Nothing to mask: the text itself, no copy.
    if (FindIgnoreCase(text, "secret") == std::string::npos) {
      // Equal pointers prove that the view refers to the caller's text, which must therefore
      // outlive it.
      EXPECT_EQ(viewed.data(), text.data()) << text;
    }
  }
}

// Puts the password into the request and subject in a different case from the setup, so exact-case
// masking would leak.
class PasswordShownNowhereTest : public StatusScreenTest {
 protected:
  void SetUp() override {
    StatusScreenTest::SetUp();
    gateway_.setup.accessPassword = "Zebra42";
    gateway_.message.request = "zebra42 = C:\\AUTOEXEC.BAT /ZIP";
    gateway_.message.subject = "C:\\AUTOEXEC.BAT ZEBRA42";
    gateway_.message.senderDisplay = "clerk @ sales";
    gateway_.message.replyAddress = "clerk @ sales";
    gateway_.display.operationPrefix = "COPY: ";
  }
  static bool Leaks(const std::string& text) {
    return FindIgnoreCase(text, "zebra42") != std::string::npos;
  }
  std::string ScreenText() {
    std::string all;
    for (int row = 1; row <= Screen::kRows; ++row) all += screen().RowText(row) + "\n";
    return all;
  }
};

TEST_F(PasswordShownNowhereTest, ScreenOutputDebugFileAndLog) {
  DrawScreen(gateway_);
  // Must precede the Show calls, whose lines are expected in LIBRARY.DBG below.
  StartDebug();
  RefreshJobStatus(gateway_);
  Show("  Subject: " + gateway_.message.request);
  Show(gateway_.message.subject);
  DosFile log;
  ASSERT_TRUE(WriteLogEntry(gateway_, &log).ok());
  ASSERT_TRUE(log.Close().ok());
  RestoreScreen(gateway_);

  const std::string screenText = ScreenText();
  EXPECT_FALSE(Leaks(screenText)) << screenText;
  // Columns 19 to 73 are 55 wide, hence the padding to 55.
  EXPECT_EQ(screen().RowText(10, 19, 73), PadRight("******** = C:\\AUTOEXEC.BAT /ZIP", 55));
  EXPECT_EQ(screen().RowText(11, 19, 42), "C:\\AUTOEXEC.BAT ********");
  EXPECT_EQ(screen().RowText(12, 19, 48), "COPY: C:\\AUTOEXEC.BAT ********");
  EXPECT_EQ(screen().RowText(14, 2, 79), PadRight("  C:\\AUTOEXEC.BAT ********", 78));
  for (const std::string& line : printed_) EXPECT_FALSE(Leaks(line)) << line;
  EXPECT_EQ(printed_.front(), "  Subject: ******** = C:\\AUTOEXEC.BAT /ZIP");

  const std::string debugFile = ReadPublicFile("LIBRARY.DBG");
  EXPECT_FALSE(Leaks(debugFile)) << debugFile;
  // Leaks is also false for an empty file, so the masked line itself must be found.
  EXPECT_NE(debugFile.find("  Subject: ******** = C:\\AUTOEXEC.BAT /ZIP\r\n"), std::string::npos);
  const std::string logFile = ReadPublicFile("LIBRARY.LOG");
  EXPECT_FALSE(Leaks(logFile)) << logFile;
  EXPECT_TRUE(logFile.ends_with("   Msg Subject: ******** = C:\\AUTOEXEC.BAT /ZIP\r\n"));
}

TEST_F(PasswordShownNowhereTest, TextCutOnScreenIsMaskedBeforeTheCut) {
  // The password straddles the 78th column of the status line and the 55th
  // of the Job Status fields: no part of it may show.
  DrawScreen(gateway_);
  // The 50 dots fill columns 19 to 68, leaving five for the password. Cutting first would leave
  // "Zebra", which a search for the whole password no longer finds.
  gateway_.message.subject = std::string(50, '.') + "Zebra42";
  RefreshJobStatus(gateway_);
  Show(std::string(72, '.') + "Zebra42");
  EXPECT_EQ(screen().RowText(11, 69, 73), "*****");
  EXPECT_EQ(screen().RowText(14, 76, 79), "****");
}

}  // namespace
}  // namespace orvik::testing
