// mhs mailbox end to end: messages oldest first with their delivery times,
// --new showing only what came since the last look, and --clear removing
// what was shown together with its attachments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/mhs/mhs_tree.h"

namespace orvik::testing {
namespace {

class MhsMailboxTest : public MhsTest {
 protected:
  // Mails BOB a message (with a text attachment) and dates its delivery;
  // gives the message's file name.
  std::string Deliver(const std::string& subject, int64_t seconds) {
    WriteHostFile(tree_.HostPath("note.txt"), subject + "\r\n");
    std::vector<std::string> before = List("USERS/BOB");
    ProgramResult sent = Mhs({"send", "--to", "bob", "--from", "carol @ hq", "--subject", subject,
                              "--attach", tree_.HostPath("note.txt")});
    EXPECT_EQ(sent.exitStatus, 0) << sent.err;
    for (const std::string& name : List("USERS/BOB")) {
      if (std::find(before.begin(), before.end(), name) == before.end()) {
        SetDeliveryTime("USERS/BOB/" + name, seconds);
        return name;
      }
    }
    ADD_FAILURE() << "nothing arrived";
    return "";
  }
  std::string Look(const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"mailbox", "BOB"};
    args.insert(args.end(), options.begin(), options.end());
    ProgramResult result = Mhs(args, {"TZ=UTC"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.out;
  }
  static std::string Line(const std::string& when, const std::string& name,
                          const std::string& subject) {
    return when + "  " + name + "  From: carol @ hq  Subject: " + subject +
           "  Attachment: note.txt\n";
  }
};

TEST_F(MhsMailboxTest, OldestFirstNewSinceTheLastLook) {
  // File names are random: the times alone put them in order.
  const std::string second = Deliver("second", 788027100);  // 12-21-1994 16:25:00
  const std::string first = Deliver("first", 788026804);    // 12-21-1994 16:20:04
  EXPECT_EQ(Look(), Line("12-21-1994 16:20:04", first, "first") +
                        Line("12-21-1994 16:25:00", second, "second"));
  EXPECT_EQ(Look({"--new"}), "");
  const std::string third = Deliver("third", 788030000);  // 12-21-1994 17:13:20
  EXPECT_EQ(Look({"--new"}), Line("12-21-1994 17:13:20", third, "third"));
  EXPECT_EQ(Look({"--new"}), "");
  // Without --new everything is shown again.
  EXPECT_EQ(Look(), Line("12-21-1994 16:20:04", first, "first") +
                        Line("12-21-1994 16:25:00", second, "second") +
                        Line("12-21-1994 17:13:20", third, "third"));
}

TEST_F(MhsMailboxTest, ClearRemovesWhatWasShownWithItsAttachments) {
  const std::string old = Deliver("old", 788026804);
  EXPECT_EQ(Look(), Line("12-21-1994 16:20:04", old, "old"));
  const std::string fresh = Deliver("fresh", 788027100);
  EXPECT_EQ(List("USERS/BOB/PARCEL").size(), 2u);
  // Only the new one is shown, so only it goes.
  EXPECT_EQ(Look({"--new", "--clear"}),
            Line("12-21-1994 16:25:00", fresh, "fresh") + "Removed 1 message\n");
  EXPECT_EQ(List("USERS/BOB/PARCEL").size(), 1u);
  EXPECT_EQ(Look({"--clear"}), Line("12-21-1994 16:20:04", old, "old") + "Removed 1 message\n");
  EXPECT_TRUE(List("USERS/BOB/PARCEL").empty());
  EXPECT_EQ(Look(), "");
  // Nothing but the look's memory and PARCEL is left.
  EXPECT_EQ(List("USERS/BOB"), (std::vector<std::string>{"PARCEL", "SEEN.DAT"}));
}

}  // namespace
}  // namespace orvik::testing
