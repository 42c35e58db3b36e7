// The beginning of an activity-log entry in LIBRARY.LOG.
#include "gateway/core/activity_log.h"

#include <string>

#include "gateway/core/password_mask.h"
#include "gateway/core/status_screen.h"
#include "tests/gateway/core/status_screen_fixture.h"

namespace orvik::testing {
namespace {

// The base class is set up first, so the message fields given here are the ones that stand when an
// entry is written.
class ActivityLogTest : public StatusScreenTest {
 protected:
  void SetUp() override {
    StatusScreenTest::SetUp();
    gateway_.message.senderDisplay = "clerk @ sales (Sales Desk)";
    gateway_.message.replyAddress = "desk @ sales";
    gateway_.message.request = "INDEX";
  }
  // WriteLogEntry hands back the log still open, and the caller adds its own lines and closes it.
  // A failed ASSERT leaves only this helper, not the test that called it.
  void WriteEntry() {
    DosFile log;
    ASSERT_TRUE(WriteLogEntry(gateway_, &log).ok());
    ASSERT_TRUE(log.WriteLine("       Request: INDEX").ok());
    ASSERT_TRUE(log.Close().ok());
  }
};

// A std::string and not a literal, so that the expected text can be joined to it with +.
const std::string kDashes(73, '-');

TEST_F(ActivityLogTest, EntriesAreAppendedWithTheCallersLines) {
  WritePublicFile("LIBRARY.LOG", "older entry\r\n");
  WriteEntry();
  // With toList set, "Send To" shows the list's description and name instead of the reply address.
  // The new time, with its one-digit month, day, hour and minute, shows the padding: 01-02-1995 at
  // 08:09:10.
  gateway_.message.toList = true;
  gateway_.display.listName = "NEWS";
  gateway_.display.listDescription = "Company news";
  clock_.now = DateTime{1995, 1, 2, 8, 9, 10, 1};
  WriteEntry();
  EXPECT_EQ(ReadPublicFile("LIBRARY.LOG"), "older entry\r\n" + kDashes +
                                               "\r\n"
                                               "   Date & Time: 12-21-1994 at 16:20:05\r\n"
                                               "  Message From: clerk @ sales (Sales Desk)\r\n"
                                               "       Send To: desk @ sales\r\n"
                                               "   Msg Subject: INDEX\r\n"
                                               "       Request: INDEX\r\n" +
                                               kDashes +
                                               "\r\n"
                                               "   Date & Time: 01-02-1995 at 08:09:10\r\n"
                                               "  Message From: clerk @ sales (Sales Desk)\r\n"
                                               "       Send To: Company news (NEWS)\r\n"
                                               "   Msg Subject: INDEX\r\n"
                                               "       Request: INDEX\r\n");
}

TEST_F(ActivityLogTest, MissingDirectoryFails) {
  // Without its directory the log cannot be created.
  std::filesystem::remove_all(PublicDir());
  DosFile log;
  const Status failed = WriteLogEntry(gateway_, &log);
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(log.isOpen());
  // The message names the file once, as it goes to the screen and the log.
  const std::string& why = failed.message();
  const size_t first = why.find("LIBRARY.LOG");
  // Must stop the test here: npos + 1 wraps round to 0, and the search below would start again
  // from the beginning.
  ASSERT_NE(first, std::string::npos) << why;
  EXPECT_EQ(why.find("LIBRARY.LOG", first + 1), std::string::npos) << why;
}

}  // namespace
}  // namespace orvik::testing
