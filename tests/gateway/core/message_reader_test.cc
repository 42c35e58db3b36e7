// The inbound message reader on real queue files: header fields, the reply
// and own addresses, MESSAGE.WRK, the Da Vinci markers, attachments, error
// report codes, the decision, failures and hostile input.
#include "gateway/core/message_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gateway_harness.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::CrLfLines;
using testing::GatewayHarness;
using testing::MailTree;
using testing::SmfMessage;

// Writes messages into the gateway's OUT directory, runs the reader or the whole message
// processing on them, and compares the parsed fields, the returned status and MESSAGE.WRK with
// fixed expectations. Process stops after reading, so a test can look at the parsed message before
// a decision is made, while ProcessQueued and the loop test go through ProcessMessage. The parsed
// message lives in the harness's gateway and is shared by successive reads within a test.
class MessageReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { harness_.SetUpLikeStartUp(); }

  // Reads a message as the run does before it decides what to do with it.
  Status Process(const std::string& bytes, const std::string& name = "MSG00001") {
    // The default name makes successive calls overwrite one queue file, so the cases of a table do
    // not pile up in OUT.
    tree_.WriteGatewayFile("OUT/" + name, bytes);
    return ReadMessage(harness_.gateway(), name);
  }
  // Processes a queued message the whole way, as the run does.
  Status ProcessQueued(const std::string& name) {
    // The decision is dropped here; callers of this helper check the status alone.
    Disposition disposition = Disposition::kSetAside;
    return ProcessMessage(harness_.gateway(), harness_.requests(), name, &disposition);
  }
  const InboundMessage& message() { return harness_.gateway().message; }
  std::string WorkFile() { return tree_.ReadGatewayFile("PUBLIC/MESSAGE.WRK"); }

  MailTree tree_;
  // Built from tree_, so it must stay declared after it: members are constructed in declaration
  // order.
  GatewayHarness harness_{tree_};
};

TEST(LeadingNumberTest, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    int value;
  };
  // Fractions round to the nearest whole number (2.6 gives 3, 2.4 gives 2), text after the number
  // is ignored, and text before it gives 0. Fourteen nines do not wrap round but stop at
  // 2147483647, the largest 32-bit int.
  const Case cases[] = {{"5 Unknown user", 5},
                        {"  12", 12},
                        {"2.6 late", 3},
                        {"2.4", 2},
                        {"-3 x", -3},
                        {"0", 0},
                        {"0 fine", 0},
                        {"abc 5", 0},
                        {"", 0},
                        {".", 0},
                        {"+7", 7},
                        {"99999999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST_F(MessageReaderTest, ReplyAddressPrecedence) {
  struct Case {
    const char* name;
    std::vector<std::string> header;
    const char* reply;
  };
  // The line is chosen first and tested for an "@" afterwards. "Replies-To: desk" therefore wins
  // over "From: joe @ hq", fails the test and yields Sender, not From. Without a Sender the
  // address stays empty, and the read still succeeds.
  const Case cases[] = {
      {"RepliesToBeforeFrom",
       {"From: joe @ hq", "Replies-To: desk @ hq", "To: LIBRARY @ HQ"},
       "desk @ hq"},
      {"ResentByCutAtSemicolon",
       {"Re-Sent-By: ann @ hq ; 12-21-1994", "From: joe @ hq", "To: LIBRARY @ HQ"},
       "ann @ hq"},
      {"ResentByBeforeFrom",
       {"From: joe @ hq", "Re-Sent-By: ann @ hq", "To: LIBRARY @ HQ"},
       "ann @ hq"},
      {"FromWithoutAtAndNoSender", {"From: joe", "To: LIBRARY @ HQ"}, ""},
      {"FromWithoutAtTakesSender",
       {"From: joe", "Sender: joe @ hq", "To: LIBRARY @ HQ"},
       "joe @ hq"},
      {"RepliesToWithoutAtTakesSender",
       {"Replies-To: desk", "From: joe @ hq", "Sender: s @ hq", "To: LIBRARY @ HQ"},
       "s @ hq"},
      {"NoSenderAtAll", {"To: LIBRARY @ HQ"}, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Process(SmfMessage(c.header, "")).ok()) << c.name;
    EXPECT_EQ(message().replyAddress, c.reply) << c.name;
    EXPECT_EQ(message().senderDisplay, c.reply) << c.name;
  }
}

TEST_F(MessageReaderTest, KeywordsAreFoundAnywhereAndTheFirstWins) {
  ASSERT_TRUE(
      Process(
          SmfMessage({"In-Reply-To: <1@hq>", "To: LIBRARY @ HQ", "From: joe @ hq", "Subject:"}, ""))
          .ok());
  // "To:" is matched inside "In-Reply-To:", which stands before the real To line, so that line's
  // value is taken. Reordering the header lines would change the result.
  EXPECT_EQ(message().toValue, "<1@hq>");
  EXPECT_EQ(message().subject, "");
  EXPECT_EQ(message().request, "");
}

TEST_F(MessageReaderTest, OwnAndExtendedAddress) {
  struct Case {
    const char* to;
    const char* own;
    const char* extended;
  };
  // The own address is upper-cased and ends before "{" or "[". The braces' content keeps its case
  // for "uucp: desk", but "dist:News" becomes "DIST:NEWS" while the nested "{x}" stays as written.
  // Bracketed text is not an extended address.
  const Case cases[] = {
      {"library @ hq", "LIBRARY @ HQ", ""},
      {"library @ hq {uucp: desk}", "LIBRARY @ HQ", "uucp: desk"},
      {"library @ hq {dist:News {x}}", "LIBRARY @ HQ", "DIST:NEWS {x}"},
      {"library @ hq[Library Desk]", "LIBRARY @ HQ", ""},
      {"news.list @ hq", "NEWS.LIST @ HQ", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Process(SmfMessage({std::string("To: ") + c.to, "From: joe @ hq"}, "")).ok());
    EXPECT_EQ(message().ownAddress, c.own) << c.to;
    EXPECT_EQ(message().extendedAddress, c.extended) << c.to;
  }
}

TEST_F(MessageReaderTest, MessageTextIntoWorkFile) {
  struct Case {
    const char* name;
    std::string text;
    std::string work;
    uint64_t bodyLength;
    bool daVinciReply;
    bool daVinciDeleted;
  };
  // Any text gets a closing CR LF, even if it already ends in one, but an empty text stays empty.
  // bodyLength leaves out line ends: "one" and "two" make 6. A Da Vinci marker drops its own line
  // and all that follows, adds no closing CR LF and sets bodyLength to 0, although "keep" is still
  // written. The NUL case passes explicit lengths because a plain literal would stop at the NUL.
  const Case cases[] = {
      {"EndsWithCrLf", "one\r\ntwo\r\n", "one\r\ntwo\r\n\r\n", 6, false, false},
      {"EndsWithoutCrLf", "one\r\ntwo", "one\r\ntwo\r\n", 6, false, false},
      {"FinalCtrlZDropped", "one\r\ntwo\x1a", "one\r\ntwo\r\n", 6, false, false},
      {"NoText", "", "", 0, false, false},
      {"NulKept", std::string("a\0b\r\n", 5), std::string("a\0b\r\n\r\n", 7), 3, false, false},
      {"DaVinciReply", "keep\r\nANSWERED BY da vinci assistant, on leave\r\nlost\r\n", "keep\r\n",
       0, true, false},
      {"DaVinciDeleted", "keep\r\nThe following message has been deleted.\r\n", "keep\r\n", 0,
       false, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Process(SmfMessage({"To: LIBRARY @ HQ", "From: joe @ hq"}, c.text)).ok()) << c.name;
    EXPECT_EQ(WorkFile(), c.work) << c.name;
    EXPECT_EQ(message().bodyLength, c.bodyLength) << c.name;
    EXPECT_EQ(message().daVinciReply, c.daVinciReply) << c.name;
    EXPECT_EQ(message().daVinciDeleted, c.daVinciDeleted) << c.name;
  }
  EXPECT_TRUE(harness_.Showed("Another Da Vinci Assistant user"));
  EXPECT_TRUE(harness_.Showed("Another Da Vinci `Message Deleted' message!"));
}

TEST_F(MessageReaderTest, HeaderEndingAcrossABlockBoundary) {
  // The empty line's bytes straddle the reader's first 4096-byte block.
  std::string header = "SMF-70\r\nTo: LIBRARY @ HQ\r\nX-Pad: ";
  // The header so far is 33 bytes, so 4059 pad characters and a CR LF bring it to 4094. The empty
  // line then takes offsets 4094 and 4095, and the body starts at 4096. Changing the lines above
  // is harmless, as the padding adjusts.
  header += std::string(4094 - header.size() - 2, 'p') + "\r\n";
  ASSERT_EQ(header.size(), 4094u);
  ASSERT_TRUE(Process(header + "\r\nbody").ok());
  EXPECT_EQ(message().headerText, header + "\r\n");
  EXPECT_EQ(WorkFile(), "body\r\n");
}

TEST_F(MessageReaderTest, AttachmentLineMustStartALine) {
  struct Case {
    std::vector<std::string> header;
    const char* file;
    const char* name;
  };
  // Unlike "To:", the attachment keywords do not match in mid-line, so X-Attachment yields
  // nothing. The last case puts Attachment-Name first to show that it is not mistaken for
  // Attachment.
  const Case cases[] = {
      {{"To: L @ HQ", "X-Attachment: WRONG", "Attachment: PARCEL1", "Attachment-Name: a.txt"},
       "PARCEL1",
       "a.txt"},
      {{"To: L @ HQ", "X-Attachment: WRONG"}, "", ""},
      {{"To: L @ HQ", "Attachment-Name: b.txt", "Attachment: P2"}, "P2", "b.txt"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Process(SmfMessage(c.header, "")).ok());
    EXPECT_EQ(message().attachmentFile, c.file);
    EXPECT_EQ(message().attachmentName, c.name);
  }
}

TEST_F(MessageReaderTest, OptionsAndCarriedLines) {
  harness_.setup().passThroughKeyword = "X-Ticket:";
  ASSERT_TRUE(
      Process(SmfMessage({"To: LIBRARY @ HQ", "From: joe @ hq", "MCB-Options: NNNODDD",
                          "Conversation-ID: c-77", "X-Ticket: 4711", "Error-Report: 0 fine"},
                         ""))
          .ok());
  EXPECT_TRUE(message().noErrorAck);
  // The two carried lines keep their keyword, whereas errorReportText below holds just the value.
  EXPECT_EQ(message().conversationLine, "Conversation-ID: c-77");
  EXPECT_EQ(message().passThroughLine, "X-Ticket: 4711");
  EXPECT_EQ(message().errorReportCode, 0);
  EXPECT_EQ(message().errorReportText, "0 fine");
  EXPECT_TRUE(harness_.Showed("  No Acknowledgement on Errors"));

  ASSERT_TRUE(
      Process(SmfMessage(
                  {"To: LIBRARY @ HQ", "From: -MAISER- @ hq", "Error-Report: 12 No such user"}, ""))
          .ok());
  EXPECT_EQ(message().errorReportCode, 12);
  EXPECT_TRUE(harness_.Showed("  Error-Report:  12"));
}

TEST_F(MessageReaderTest, MessageFromTheGatewayItselfIsNotHandled) {
  tree_.WriteGatewayFile(
      "OUT/MSG00001", SmfMessage({"To: LIBRARY@HQ", "From: library @ hq", "Subject: INDEX"}, ""));
  // Starts at the opposite of the expected result, so the test passes only if ProcessMessage sets
  // the disposition itself. Own address and sender match despite different case and spacing.
  Disposition disposition = Disposition::kHandled;
  ASSERT_TRUE(
      ProcessMessage(harness_.gateway(), harness_.requests(), "MSG00001", &disposition).ok());
  EXPECT_EQ(disposition, Disposition::kSetAside);
  EXPECT_TRUE(harness_.Showed("ERROR: Can't Send Message to library @ hq"));
}

TEST_F(MessageReaderTest, NothingCarriesOverToTheNextMessage) {
  // The first message fills each field that the second leaves out, so a value not reset between
  // reads shows up below.
  ASSERT_TRUE(Process(SmfMessage({"To: LIBRARY @ HQ {x}", "From: joe @ hq", "MCB-Options: NNN",
                                  "Attachment: P1", "Attachment-Name: a", "Error-Report: 3 x",
                                  "Conversation-ID: 9"},
                                 "text\r\n"),
                      "FIRST")
                  .ok());
  ASSERT_TRUE(Process(SmfMessage({"To: LIBRARY @ HQ", "From: ann @ hq"}, ""), "SECOND").ok());
  const InboundMessage& m = message();
  EXPECT_EQ(m.fileName, "SECOND");
  EXPECT_FALSE(m.noErrorAck);
  EXPECT_EQ(m.attachmentFile, "");
  EXPECT_EQ(m.attachmentName, "");
  EXPECT_EQ(m.errorReportCode, 0);
  EXPECT_EQ(m.extendedAddress, "");
  EXPECT_EQ(m.conversationLine, "");
  EXPECT_EQ(m.bodyLength, 0u);
  EXPECT_EQ(WorkFile(), "");
}

TEST_F(MessageReaderTest, Failures) {
  EXPECT_EQ(Process("SMF-70\r\nTo: LIBRARY @ HQ\r\nno empty line\r\n").code(),
            StatusCode::kCorrupt);
  EXPECT_EQ(Process("").code(), StatusCode::kCorrupt);
  EXPECT_EQ(ProcessQueued("GONE").code(), StatusCode::kNotFound);

  const std::string good = SmfMessage({"To: LIBRARY @ HQ", "From: joe @ hq"}, "text\r\n");
  // Both faults use this one queued file. It must survive the failed read, or the second call
  // would report kNotFound instead of kNoSpace.
  tree_.WriteGatewayFile("OUT/MSG00002", good);
  harness_.InjectFaults("read:1:EIO");  // the queue file cannot be read
  EXPECT_EQ(ProcessQueued("MSG00002").code(), StatusCode::kIoError);
  harness_.InjectFaults("write:1:ENOSPC");  // MESSAGE.WRK on a full disk
  EXPECT_EQ(ProcessQueued("MSG00002").code(), StatusCode::kNoSpace);
  harness_.InjectFaults("");
}

TEST_F(MessageReaderTest, HostileInputIsReadWhole) {
  // A header line of 1 MB, CRs without LF, NULs, and 4 MB of text.
  std::string longLine(1 << 20, 'h');
  std::string text;
  // Each piece holds 1000 letters; every third, from the first on, ends in a bare CR. The letters
  // alone come to 4,096,000, which is why bodyLength must exceed 4,000,000 below.
  for (int i = 0; i < 4096; ++i) text += std::string(1000, 'x') + (i % 3 == 0 ? "\r" : "\r\n");
  text += std::string(3, '\0');
  ASSERT_TRUE(
      Process(SmfMessage({"To: LIBRARY @ HQ", "X-Long: " + longLine, "Subject: \rodd"}, text))
          .ok());
  EXPECT_EQ(message().toValue, "LIBRARY @ HQ");
  EXPECT_GT(message().bodyLength, 4000u * 1000u);
  // An upper bound, not an exact size: it leaves two extra bytes for each of the 4096 pieces and
  // two for a closing CR LF.
  EXPECT_LE(WorkFile().size(), text.size() + 2 * 4096 + 2);

  // No empty line at all in 5 MB: refused, not crashed.
  EXPECT_EQ(Process("SMF-70\r\n" + std::string(5 << 20, 'z')).code(), StatusCode::kCorrupt);
}

}  // namespace
}  // namespace orvik
