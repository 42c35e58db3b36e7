// mhs send and mhs mailbox end to end: the exact bytes of the queued SMF
// file, attachments, routing by host, and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mhs/mhs_tree.h"

namespace orvik::testing {
namespace {

// Queues messages with the real mhs send and checks where they land and what they contain, then
// reads some of them back with mhs mailbox. MhsTest has already run init before each test, so the
// gateway LIBRARY and the users ADMIN, BOB and CAROL exist. A message for the gateway goes to its
// OUT directory with the attachment in OPARCEL, while one for a local user goes straight into the
// mailbox with the attachment in its PARCEL. Queue names are not known beforehand, so tests find
// them by listing the directories.
class MhsSendTest : public MhsTest {};

TEST_F(MhsSendTest, QueuesForAGatewayWithItsAttachment) {
  // The text mixes a bare LF, a CR LF and an unfinished last line; all three must come out ending
  // in CR LF. The attachment holds a zero byte and must be copied unchanged, hence the explicit
  // length 5.
  WriteHostFile(tree_.HostPath("notes.txt"), "line one\nline two\r\nno end");
  WriteHostFile(tree_.HostPath("data.bin"), std::string("\x01\x00\xFF\r\n", 5));
  ProgramResult result =
      Mhs({"send", "--to", "library @ Library", "--from", "bob @ hq", "--subject", "INDEX",
           "--text", tree_.HostPath("notes.txt"), "--attach", tree_.HostPath("data.bin"),
           "--attach-name", "DATA.BIN", "--header", "MCB-Options: NNNODDD"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;

  std::string name = OnlyFile("GATES/LIBRARY/OUT");
  std::string parcel = OnlyFile("GATES/LIBRARY/OPARCEL");
  EXPECT_EQ(result.out, "F:\\MHS\\MAIL\\GATES\\LIBRARY\\OUT\\" + name + "\n");
  EXPECT_EQ(name.size(), 8u);
  EXPECT_EQ(parcel.size(), 8u);
  // The addresses keep the case they were typed in, although routing ignores it. The Attachment
  // line carries the queue name of the file in OPARCEL, Attachment-Name the name given by the
  // sender. The extra header comes last, before the blank line that starts the text.
  EXPECT_EQ(Read("GATES/LIBRARY/OUT/" + name),
            "SMF-70\r\n"
            "To: library @ Library\r\n"
            "From: bob @ hq\r\n"
            "Date: 12-21-1994 16:20:05\r\n"
            "Attachment: " +
                parcel +
                "\r\n"
                "Attachment-Name: DATA.BIN\r\n"
                "Subject: INDEX\r\n"
                "MCB-Options: NNNODDD\r\n"
                "\r\n"
                "line one\r\nline two\r\nno end\r\n");
  EXPECT_EQ(Read("GATES/LIBRARY/OPARCEL/" + parcel), std::string("\x01\x00\xFF\r\n", 5));
}

TEST_F(MhsSendTest, RoutesByTheHostOfEveryAddressForm) {
  struct Case {
    std::string to;
    std::string place;  // directory below the mail directory
  };
  // Case and the spaces around @ do not matter, and neither does a trailing {dist:news} or (Bob
  // Smith). Of bob.mail only the part before the dot picks the mailbox, and an address without a
  // host is local.
  const std::vector<Case> cases = {
      {"LIBRARY@LIBRARY", "GATES/LIBRARY/OUT"},
      {"news.list @ library {dist:news}", "GATES/LIBRARY/OUT"},
      {"Bob @ hq (Bob Smith)", "USERS/BOB"},
      {"bob.mail @ HQ", "USERS/BOB"},
      {"carol", "USERS/CAROL"},
  };
  for (const Case& c : cases) {
    // Messages pile up over the cases, so each is judged by the growth of its directory. USERS/BOB
    // starts at 1, its PARCEL, and ends at 3 after two messages.
    size_t before = List(c.place).size();
    ProgramResult result = Mhs({"send", "--to", c.to, "--from", "x @ hq", "--subject", "s"});
    ASSERT_EQ(result.exitStatus, 0) << c.to << ": " << result.err;
    EXPECT_EQ(List(c.place).size(), before + 1) << c.to;
  }
  // Nothing but the mailboxes' own PARCEL directories sits beside the messages.
  EXPECT_EQ(List("USERS/BOB").size(), 3u);
}

TEST_F(MhsSendTest, MailboxListsAndShowsWhatArrived) {
  WriteHostFile(tree_.HostPath("report.txt"), "all well\r\n");
  ASSERT_EQ(Mhs({"send", "--to", "bob @ hq", "--from", "carol @ hq", "--subject", "Report",
                 "--attach", tree_.HostPath("report.txt")})
                .exitStatus,
            0);
  std::string name = OnlyFile("USERS/BOB/PARCEL");
  std::vector<std::string> messages = List("USERS/BOB");
  ASSERT_EQ(messages.size(), 2u);
  // The message's name decides whether it is listed before or after PARCEL, so both orders are
  // handled.
  std::string message = messages[0] == "PARCEL" ? messages[1] : messages[0];
  // Delivered 12-21-1994 16:20:04 UTC.
  SetDeliveryTime("USERS/BOB/" + message, 788026804);

  ProgramResult list = Mhs({"mailbox", "bob"}, {"TZ=UTC"});
  ASSERT_EQ(list.exitStatus, 0) << list.err;
  // The time shown is the file's modification time, set above to 16:20:04. It is one second before
  // the Date header's 16:20:05, so mixing up the two would fail here. The name report.txt comes
  // from the attached file's path, as no --attach-name was given.
  EXPECT_EQ(list.out, "12-21-1994 16:20:04  " + message +
                          "  From: carol @ hq  Subject: Report  Attachment: report.txt\n");

  ProgramResult full = Mhs({"mailbox", "BOB", "--full"}, {"TZ=UTC"});
  ASSERT_EQ(full.exitStatus, 0) << full.err;
  // The file's CR LF line ends are printed as plain LF. The size counts the stored bytes, so "all
  // well" with its CR LF makes 10 although only 9 are printed.
  EXPECT_EQ(full.out, "==== " + message +
                          "  12-21-1994 16:20:04 ====\n"
                          "SMF-70\n"
                          "To: bob @ hq\n"
                          "From: carol @ hq\n"
                          "Date: 12-21-1994 16:20:05\n"
                          "Attachment: " +
                          name +
                          "\n"
                          "Attachment-Name: report.txt\n"
                          "Subject: Report\n"
                          "\n"
                          "[attachment report.txt: 10 bytes]\n"
                          "all well\n");

  // A mailbox with no messages is not an error: it prints nothing and exits with 0.
  ProgramResult empty = Mhs({"mailbox", "carol"});
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(empty.out, "");
}

TEST_F(MhsSendTest, BinaryAttachmentIsNotPrinted) {
  WriteHostFile(tree_.HostPath("a.zip"), std::string("PK\x03\x04\x00", 5));
  ASSERT_EQ(Mhs({"send", "--to", "bob", "--from", "x @ hq", "--subject", "z", "--attach",
                 tree_.HostPath("a.zip")})
                .exitStatus,
            0);
  ProgramResult full = Mhs({"mailbox", "bob", "--full"});
  EXPECT_NE(full.out.find("[attachment a.zip: 5 bytes]\n"), std::string::npos) << full.out;
  // The file's own bytes, not "PK" alone, which a random queue name may hold.
  EXPECT_EQ(full.out.find(std::string("PK\x03\x04", 4)), std::string::npos) << full.out;
}

TEST_F(MhsSendTest, BadInputFailsClearlyAndQueuesNothing) {
  WriteHostFile(tree_.HostPath("t.txt"), "text\n");
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  const std::vector<std::string> base = {"send", "--from", "x @ hq", "--subject", "s"};
  // Puts the options of a case after a copy of base, so sender and subject are present and only
  // the option under test can fail. The case without --from has to spell out its whole command
  // line.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // HostPath("") is the drive's own directory, which cannot be attached. A line break inside an
  // address or header would start another header line in the SMF file, so it must be refused
  // whether it is CR LF or a bare LF.
  const std::vector<Case> cases = {
      {with({"--to", "nobody @ hq"}), "unknown user NOBODY"},
      {with({"--to", "bob @ nowhere"}), "unknown host NOWHERE"},
      {with({"--to", "bob", "--text", tree_.HostPath("missing.txt")}), "missing.txt"},
      {with({"--to", "bob", "--text", "G:\\T.TXT"}), "G:"},
      {with({"--to", "bob", "--attach", tree_.HostPath("missing.bin")}), "cannot attach"},
      {with({"--to", "bob", "--attach", tree_.HostPath("")}), "cannot attach"},
      {with({"--to", "bob", "--attach-name", "X"}), "--attach-name needs --attach"},
      {with({"--to", "bob", "--header", "no colon"}), "Keyword: value"},
      {with({"--to", "bob", "--header", "X: a\r\nTo: evil @ hq"}), "one line"},
      {with({"--to", "bob\nCopies-To: evil @ hq"}), "one line"},
      {with({"--to", ""}), "--to is empty"},
      {with({}), "--to is required"},
      {{"send", "--to", "bob", "--subject", "s"}, "--from is required"},
  };
  for (const Case& c : cases) {
    ProgramResult result = Mhs(c.args);
    EXPECT_NE(result.exitStatus, 0) << c.complaint;
    EXPECT_NE(result.err.find(c.complaint), std::string::npos) << result.err;
  }
  // Checked once after the loop, since no case may leave anything behind. The PARCEL check would
  // also catch an attachment copied before the command failed.
  EXPECT_EQ(List("USERS/BOB"), std::vector<std::string>{"PARCEL"});
  EXPECT_TRUE(List("USERS/BOB/PARCEL").empty());
  EXPECT_TRUE(List("GATES/LIBRARY/OUT").empty());

  ProgramResult unknown = Mhs({"mailbox", "nobody"});
  EXPECT_NE(unknown.exitStatus, 0);
  EXPECT_NE(unknown.err.find("unknown user NOBODY"), std::string::npos) << unknown.err;
}

TEST_F(MhsSendTest, MissingTreeIsReported) {
  // MV points to a directory where init never ran, and the message must name the command that lays
  // one out.
  ProgramResult result =
      Mhs({"send", "--to", "bob", "--from", "x @ hq", "--subject", "s"}, {"MV=F:\\OTHER"});
  EXPECT_NE(result.exitStatus, 0);
  EXPECT_NE(result.err.find("mhs init"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace orvik::testing
