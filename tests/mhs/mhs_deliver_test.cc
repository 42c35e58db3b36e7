// mhs deliver end to end: from a gateway's IN to mailboxes and gateways,
// copies, MHS error reports, messages set aside, and the running marker.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/mhs/mhs_tree.h"

namespace orvik::testing {
namespace {

// Each test leaves files in the gateway's queue, runs the mhs program and then looks at its exit
// status, its summary line and the files it left in the tree.
class MhsDeliverTest : public MhsTest {
 protected:
  // A message the gateway left in its IN queue.
  void Leave(const std::string& name, const std::vector<std::string>& header,
             const std::string& text) const {
    Write("GATES/LIBRARY/IN/" + name, SmfMessage(header, text));
  }
  // The only message in a mailbox.
  std::string OnlyMessage(const std::string& user) const {
    // A delivered message has no name the test could know beforehand, so it is looked up. The
    // PARCEL directory that each mailbox also holds does not count as a message.
    return Read("USERS/" + user + "/" + OnlyFile("USERS/" + user));
  }
};

// Three recipient entries make two deliveries: "BOB.mail @ hq" is the same mailbox as "bob @ HQ",
// since case and the part after the dot make no difference, and one mailbox gets one copy.
TEST_F(MhsDeliverTest, DeliversToMailboxesWithCopiesAndAttachments) {
  Write("GATES/LIBRARY/IPARCEL/Q1W2E3R4", "catalogue\r\n");
  Leave("AB12CD34",
        {"To: bob @ HQ", "Copies-to: Carol @ hq", "Copies-To: BOB.mail @ hq",
         "From: LIBRARY @ LIBRARY (Orvikon)", "MCB-Options: NNNODDD", "Importance: Low",
         "Attachment: Q1W2E3R4", "Attachment-Name: LIBRARY.LST", "Subject: INDEX"},
        "Here it is.\r\n");
  ProgramResult result = Mhs({"deliver"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "Delivered 1 message: 2 to mailboxes, 0 to gateways, 0 error reports, 0 set aside\n");

  for (const char* user : {"BOB", "CAROL"}) {
    // Each mailbox has its own copy of the attachment, and the Attachment line in its message must
    // give the name of that copy. All other header lines are passed on as they were.
    std::string parcel = OnlyFile(std::string("USERS/") + user + "/PARCEL");
    EXPECT_EQ(Read(std::string("USERS/") + user + "/PARCEL/" + parcel), "catalogue\r\n");
    EXPECT_EQ(
        OnlyMessage(user),
        SmfMessage({"To: bob @ HQ", "Copies-to: Carol @ hq", "Copies-To: BOB.mail @ hq",
                    "From: LIBRARY @ LIBRARY (Orvikon)", "MCB-Options: NNNODDD", "Importance: Low",
                    "Attachment: " + parcel, "Attachment-Name: LIBRARY.LST", "Subject: INDEX"},
                   "Here it is.\r\n"))
        << user;
  }
  // The queued message and its parcel are gone only because both recipients have been served; the
  // parcel is shared until then.
  EXPECT_TRUE(List("GATES/LIBRARY/IN").empty());
  EXPECT_TRUE(List("GATES/LIBRARY/IPARCEL").empty());
}

// A distributed message names its recipients in the Send-To field (entries
// joined by comma, LF and a blank); To then only names the list.
TEST_F(MhsDeliverTest, SendToNamesTheRecipients) {
  // The bytes are written out by hand because Send-To has to be broken by a bare LF in the middle
  // of a header whose other lines end in CR LF. In the delivered copies the continuation is still
  // a line of its own, blank included, but it ends in CR LF.
  Write("GATES/LIBRARY/IN/AB12CD36",
        "SMF-70\r\nTo: LIBRARY.SALES @ LIBRARY (Sales)\r\nSend-To: bob @ HQ,\n CAROL @ hq\n"
        "From: LIBRARY.SALES @ LIBRARY (Sales)\r\nSubject: Prices\r\n\r\nHello\r\n");
  ProgramResult result = Mhs({"deliver"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "Delivered 1 message: 2 to mailboxes, 0 to gateways, 0 error reports, 0 set aside\n");
  for (const char* user : {"BOB", "CAROL"}) {
    EXPECT_EQ(
        OnlyMessage(user),
        SmfMessage({"To: LIBRARY.SALES @ LIBRARY (Sales)", "Send-To: bob @ HQ,", " CAROL @ hq",
                    "From: LIBRARY.SALES @ LIBRARY (Sales)", "Subject: Prices"},
                   "Hello\r\n"))
        << user;
  }
  EXPECT_TRUE(List("GATES/LIBRARY/OUT").empty()) << "nothing goes to the list's own address";
}

// The host "library" finds the gateway LIBRARY and the attachment "zzzz0001" the file ZZZZ0001, so
// both are matched without regard to case. The message goes to the gateway's OUT and its file to
// OPARCEL, again with the Attachment line changed to the new name.
TEST_F(MhsDeliverTest, DeliversToAGatewayQueue) {
  Write("GATES/LIBRARY/IPARCEL/ZZZZ0001", "file");
  Leave("AB12CD35",
        {"To: news.list @ library {dist:news}", "From: bob @ HQ", "Attachment: zzzz0001",
         "Subject: hello list"},
        "");
  ProgramResult result = Mhs({"deliver"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "Delivered 1 message: 0 to mailboxes, 1 to gateways, 0 error reports, 0 set aside\n");
  std::string parcel = OnlyFile("GATES/LIBRARY/OPARCEL");
  EXPECT_EQ(Read("GATES/LIBRARY/OPARCEL/" + parcel), "file");
  EXPECT_EQ(Read("GATES/LIBRARY/OUT/" + OnlyFile("GATES/LIBRARY/OUT")),
            SmfMessage({"To: news.list @ library {dist:news}", "From: bob @ HQ",
                        "Attachment: " + parcel, "Subject: hello list"},
                       ""));
  EXPECT_TRUE(List("GATES/LIBRARY/IN").empty());
  EXPECT_TRUE(List("GATES/LIBRARY/IPARCEL").empty());
}

// Undeliverable mail is no failure of the run: the exit status is 0, the message counts as
// delivered, and its subject and text travel back in the report. The number in Error-Report tells
// an unknown user, an unknown host and a gateway without queues apart.
TEST_F(MhsDeliverTest, UndeliverableMailGoesBackAsAnErrorReport) {
  struct Case {
    std::string to;
    std::string from;
    std::string reportDir;  // where the report lands
    std::string errorReport;
    std::string referredTo;
  };
  const std::vector<Case> cases = {
      // The gateway hears of its own undeliverable answers in its OUT queue.
      {"nobody @ HQ", "LIBRARY @ LIBRARY (Orvikon)", "GATES/LIBRARY/OUT",
       "1 Unknown user nobody @ HQ", "nobody @ HQ"},
      {"bob @ MARS {x}", "Carol.mail @ hq", "USERS/CAROL", "2 Unknown host bob @ MARS {x}",
       "bob @ MARS {x}"},
      // A gateway the table knows whose queues are gone.
      {"x @ sales", "bob @ hq", "USERS/BOB", "3 Gateway SALES has no queue for x @ sales",
       "x @ sales"},
  };
  // SALES must first be in the directory table and then lose its directories. If it had never been
  // added, its case would end as an unknown host, number 2 instead of 3.
  ASSERT_EQ(Mhs({"init", "--force", "--gateway", "LIBRARY", "--gateway", "SALES"}).exitStatus, 0);
  std::error_code ignored;
  std::filesystem::remove_all(Mail("GATES/SALES"), ignored);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    Leave("AB12CD36", {"To: " + c.to, "From: " + c.from, "Subject: Your request"},
          "line 1\r\nline 2\r\n");
    ProgramResult result = Mhs({"deliver"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out,
              "Delivered 1 message: 0 to mailboxes, 0 to gateways, 1 error report, 0 set aside\n");
    std::string report = OnlyFile(c.reportDir);
    // The report goes to the sender's address without the comment in parentheses. For a sender
    // without one, find gives npos and substr keeps the whole string, so "bob @ hq" stays as it
    // is.
    EXPECT_EQ(
        Read(c.reportDir + "/" + report),
        SmfMessage({"To: " + std::string(c.from.substr(0, c.from.find(" ("))),
                    "From: -MAISER- @ HQ", "Date: 12-21-1994 16:20:05", "Subject: Your request",
                    "Error-Report: " + c.errorReport, "Addresses-referred-to: " + c.referredTo},
                   "line 1\r\nline 2\r\n"));
    EXPECT_TRUE(List("GATES/LIBRARY/IN").empty());
    // The cases share one tree, so the report is removed; otherwise the next case that looked
    // there could find two.
    ASSERT_EQ(unlink(Mail(c.reportDir + "/" + report).c_str()), 0);
  }
}

// One bad recipient does not hold up the others: bob gets his copy, and the sender, carol, gets a
// report that names only ghost.
TEST_F(MhsDeliverTest, GoodRecipientsGetCopiesBesideTheReport) {
  Leave("AB12CD37", {"To: bob @ hq", "Copies-To: ghost @ hq", "From: carol @ hq", "Subject: s"},
        "t\r\n");
  ProgramResult result = Mhs({"deliver"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "Delivered 1 message: 1 to mailboxes, 0 to gateways, 1 error report, 0 set aside\n");
  EXPECT_NE(OnlyMessage("BOB").find("Subject: s\r\n"), std::string::npos);
  EXPECT_NE(OnlyMessage("CAROL").find("Error-Report: 1 Unknown user ghost @ hq\r\n"),
            std::string::npos);
}

// A message is set aside when it cannot be read, has no recipient, names an attachment that is
// missing or is not a plain file name, or when a report would be due but must not or cannot be
// sent. The run itself still ends with status 0.
TEST_F(MhsDeliverTest, SetsAsideWhatCannotBeDeliveredOrReported) {
  struct Case {
    std::string bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"SMF-70\r\nTo: bob @ hq\r\nSubject: no end of header", "no empty line"},
      {"To: bob @ hq\r\n\r\ntext", "SMF-70"},
      {SmfMessage({"From: carol @ hq", "Subject: nobody"}, ""), "no To: recipient"},
      {SmfMessage({"To: bob @ hq", "Attachment: NOFILE"}, ""), "NOFILE is missing"},
      {SmfMessage({"To: bob @ hq", "Attachment: ..\\..\\PUBLIC\\NETDIR.TAB"}, ""),
       "not a file name"},
      // An error report is never answered with another one.
      {SmfMessage({"To: ghost @ hq", "From: -maiser- @ HQ"}, ""), "undeliverable error report"},
      {SmfMessage({"To: ghost @ hq", "From: bob @ hq", "Error-Report: 7 lost"}, ""),
       "undeliverable error report"},
      {SmfMessage({"To: ghost @ hq", "From: nobody"}, ""), "no sender"},
      {SmfMessage({"To: ghost @ hq", "From: who @ mars"}, ""), "cannot reach the sender"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A file set aside earlier under the same name is already there; the new one has to replace it
    // instead of failing on it.
    Write("GATES/LIBRARY/IN/AB12CD38.BAD", "older");
    Write("GATES/LIBRARY/IN/AB12CD38", c.bytes);
    ProgramResult result = Mhs({"deliver"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("set aside as AB12CD38.BAD"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(", 1 set aside"), std::string::npos) << result.out;
    EXPECT_EQ(List("GATES/LIBRARY/IN"), std::vector<std::string>{"AB12CD38.BAD"});
    // The bytes are kept exactly as they came, even when they are no valid message.
    EXPECT_EQ(Read("GATES/LIBRARY/IN/AB12CD38.BAD"), c.bytes);
    // Two of the cases name bob, a good recipient, next to a bad attachment. His mailbox must stay
    // empty, so the attachment is checked before any copy goes out.
    EXPECT_EQ(List("USERS/BOB"), std::vector<std::string>{"PARCEL"});
    EXPECT_EQ(List("USERS/CAROL"), std::vector<std::string>{"PARCEL"});
  }
}

// Only names that could be a queued message are taken: no extension, and short enough for DOS. The
// same rule keeps a .BAD file from being picked up again by the next run.
TEST_F(MhsDeliverTest, LeavesFilesWithAnExtensionAlone) {
  Write("GATES/LIBRARY/IN/NOTE.TXT", SmfMessage({"To: bob @ hq"}, ""));
  Write("GATES/LIBRARY/IN/longer-than-dos", SmfMessage({"To: bob @ hq"}, ""));
  ProgramResult result = Mhs({"deliver"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "Delivered 0 messages: 0 to mailboxes, 0 to gateways, 0 error reports, 0 set aside\n");
  EXPECT_EQ(List("GATES/LIBRARY/IN"), (std::vector<std::string>{"NOTE.TXT", "longer-than-dos"}));
}

// The marker is an flock on a file, not the file's mere presence. While the test holds the lock,
// the program must give up with a message and leave the queue alone.
TEST_F(MhsDeliverTest, WaitsForTheRunningMarkerThenGivesUp) {
  Leave("AB12CD39", {"To: bob @ hq", "From: carol @ hq"}, "");
  int fd = open(Mail("PUBLIC/MAISER00.DAT").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes the test fail at once, instead of hanging, should something else hold the lock.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  ProgramResult held = Mhs({"deliver", "--wait", "0.3"});
  EXPECT_NE(held.exitStatus, 0);
  EXPECT_NE(held.err.find("MHS is busy"), std::string::npos) << held.err;
  EXPECT_EQ(List("GATES/LIBRARY/IN"), std::vector<std::string>{"AB12CD39"});
  // Closing the descriptor gives up the lock, so the next run gets it at the first try, even with
  // no time to wait.
  close(fd);

  ProgramResult free = Mhs({"deliver", "--wait", "0"});
  EXPECT_EQ(free.exitStatus, 0) << free.err;
  EXPECT_TRUE(List("GATES/LIBRARY/IN").empty());
}

// A bad command line ends with status 2. A missing marker file is an error too: the program
// reports it and does not go on without the lock.
TEST_F(MhsDeliverTest, BadCommandLineAndMissingMarker) {
  EXPECT_EQ(Mhs({"deliver", "--wait", "soon"}).exitStatus, 2);
  EXPECT_EQ(Mhs({"deliver", "now"}).exitStatus, 2);
  ASSERT_EQ(unlink(Mail("PUBLIC/MAISER00.DAT").c_str()), 0);
  ProgramResult result = Mhs({"deliver"});
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_NE(result.err.find("MAISER00.DAT is missing"), std::string::npos) << result.err;
}

// Lines of a mailbox listing.
size_t LineCount(const std::string& text) {
  // The count comes back signed; the cast lets it be compared with the unsigned 1u and 2u without
  // a warning.
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A failure or a power cut while the copies are written: the message stays
// in IN, no copy is ever half there, and the next run completes the delivery
// (a copy that was already out may arrive twice, never none).
TEST_F(MhsDeliverTest, InterruptedDeliveryKeepsTheMessageQueued) {
  // Both faults strike at the second rename, when bob's copy is already out and carol's is not.
  for (const std::string fault : {"rename:2:EIO", "rename:2:exit"}) {
    SCOPED_TRACE(fault);
    for (const char* user : {"BOB", "CAROL"}) {
      std::error_code ignored;
      // The round before left messages in both mailboxes, and the counts below start from none.
      // PARCEL is made again along with the mailbox because the whole directory was removed.
      std::filesystem::remove_all(Mail(std::string("USERS/") + user), ignored);
      std::filesystem::create_directories(Mail(std::string("USERS/") + user + "/PARCEL"));
    }
    Leave("AB12CD40", {"To: bob @ hq", "Copies-To: carol @ hq", "From: admin @ hq"}, "t\r\n");
    ProgramResult failed = Mhs({"deliver"}, {"ORVIK_FAULT=" + fault});
    EXPECT_NE(failed.exitStatus, 0);
    EXPECT_EQ(List("GATES/LIBRARY/IN"), std::vector<std::string>{"AB12CD40"});
    // Listing the mailboxes through the program shows what a user would see: one message for bob,
    // and nothing for carol, not even part of one.
    EXPECT_EQ(LineCount(Mhs({"mailbox", "bob"}).out), 1u);
    EXPECT_EQ(Mhs({"mailbox", "carol"}).out, "");

    ProgramResult again = Mhs({"deliver"});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_TRUE(List("GATES/LIBRARY/IN").empty());
    // The second run starts the message over, so bob has his first copy and a second one, while
    // carol gets the one she missed.
    EXPECT_EQ(LineCount(Mhs({"mailbox", "bob"}).out), 2u);
    EXPECT_EQ(LineCount(Mhs({"mailbox", "carol"}).out), 1u);
  }
}

}  // namespace
}  // namespace orvik::testing
