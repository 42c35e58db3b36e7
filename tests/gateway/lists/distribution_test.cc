// End to end: messages sent to a discussion list, distributed by the real
// orvikgw in batches of at most 64 subscribers, or refused with a notice to
// the sender and a rejection to the list's administrator; the return
// address by the replies flag; the attachment within the size limit; the
// history entry. Answers are compared byte for byte, with the unique name
// of an attachment copy written as "*".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/gateway/lists/list_tree.h"

namespace orvik::testing {
namespace {

const std::string kText = "Hello all\r\nSecond line\r\n";
// The message text as the gateway imports it: MESSAGE.WRK has the reader's
// empty last line, and an imported file one more.
const std::vector<std::string> kTextLines = {"Hello all", "Second line", "", ""};
const std::string kAttribution = "On 21 Dec 1994 at 16:20, pat @ sales wrote:";

// The answer with the unique name of its attachment copy written as "*".
std::string Normalized(std::string text) {
  const std::string key = "\r\nAttachment: ";
  const size_t at = text.find(key);
  if (at != std::string::npos) text.replace(at + key.size(), 8, "*");
  return text;
}

std::string SendTo(const std::vector<std::string>& batch) {
  std::string field = "Send-To: ";
  for (size_t i = 0; i < batch.size(); ++i)
    field += batch[i] + (i + 1 < batch.size() ? ",\n " : "\n");
  return field;
}

struct Header {
  std::string returnAddress = "LIBRARY.SALES @ HQ (Sales people)";
  std::vector<std::string> attachment;  // Attachment and Attachment-Name lines
  std::string subject = "Prices";
};

std::string Distributed(const Header& header, const std::vector<std::string>& batch,
                        const std::vector<std::string>& body) {
  std::string text = "SMF-70\r\nTo: " + header.returnAddress + "\r\n" + SendTo(batch) +
                     "From: " + header.returnAddress + "\r\n";
  std::vector<std::string> lines = {"MCB-Options: NNNODDD", "Importance: Low"};
  lines.insert(lines.end(), header.attachment.begin(), header.attachment.end());
  lines.push_back("Subject: " + header.subject);
  lines.push_back("");
  lines.insert(lines.end(), body.begin(), body.end());
  return text + CrLfLines(lines);
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The distributed messages (those with a Send-To field) and the others.
struct Sent {
  std::vector<std::string> distributed;
  std::vector<std::string> others;
};

Sent SentBy(const ListTree& tree) {
  Sent sent;
  for (const std::string& text : tree.AnswerTexts()) {
    (text.find("\r\nSend-To: ") != std::string::npos ? sent.distributed : sent.others)
        .push_back(Normalized(text));
  }
  return sent;
}

std::vector<std::string> Users(int from, int to) {
  std::vector<std::string> users;
  for (int i = from; i <= to; ++i) users.push_back("user" + std::to_string(i) + " @ east");
  return users;
}

class DistributionTest : public ::testing::Test {
 protected:
  void Post(const std::string& text = kText, const std::vector<std::string>& moreHeaders = {},
            const std::string& from = "pat @ sales", const std::string& to = "LIBRARY.SALES @ HQ") {
    tree_.Send("MSG1", from, to, "Prices", text, moreHeaders);
  }
  // Queues an attachment of `size` bytes named `name` with the message.
  std::vector<std::string> Attach(const std::string& name, size_t size) {
    tree_.WriteGatewayFile("OPARCEL/PARCEL1", std::string(size, 'a'));
    return {"Attachment: PARCEL1", "Attachment-Name: " + name};
  }
  std::string History() const { return tree_.ReadGatewayFile("SALES/12-1994.MSG"); }
  ListTree tree_;
};

TEST_F(DistributionTest, BatchesOf64) {
  std::vector<std::string> subscribers = Users(1, 100);
  subscribers.push_back("pat @ sales");
  const std::vector<std::string> rest = Users(101, 130);
  subscribers.insert(subscribers.end(), rest.begin(), rest.end());
  tree_.List("SALES", ListSpec(), subscribers);
  Post();
  tree_.RunOnce();

  const std::vector<std::string> body = Joined({kAttribution, ""}, kTextLines);
  std::vector<std::string> expected = {Distributed(Header(), Users(1, 64), body),
                                       Distributed(Header(), Users(65, 128), body),
                                       Distributed(Header(), Users(129, 130), body)};
  std::sort(expected.begin(), expected.end());
  const Sent sent = SentBy(tree_);
  EXPECT_EQ(sent.distributed, expected);
  EXPECT_TRUE(sent.others.empty());
  std::vector<std::string> log = LogHead("pat @ sales", "Sales people (SALES)", "Prices");
  log.push_back("        Option: DISTRIBUTE to SALES");
  log.push_back("        Status: Message sent to  130  Recipients");
  EXPECT_EQ(tree_.Log(), CrLfLines(log));
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
  const std::string rule(76, '-');
  EXPECT_EQ(History(),
            CrLfLines(Joined({rule, kAttribution, "Subject      : Prices", rule}, kTextLines)));
}

TEST_F(DistributionTest, Exactly64WithTheSenderLast) {
  tree_.List("SALES", ListSpec(), Joined(Users(1, 64), {"Pat @ Sales"}));
  Post();
  tree_.RunOnce();
  const Sent sent = SentBy(tree_);
  ASSERT_EQ(sent.distributed.size(), 1u);
  EXPECT_EQ(sent.distributed[0],
            Distributed(Header(), Users(1, 64), Joined({kAttribution, ""}, kTextLines)));
  EXPECT_TRUE(sent.others.empty()) << "no NORECIP notice";
  EXPECT_NE(tree_.Log().find("Message sent to  64  Recipients"), std::string::npos);
}

// The rejection and the notice of each refusal; nothing is distributed.
TEST_F(DistributionTest, RefusalsAnswerTheSenderAndTellTheAdministrator) {
  struct Case {
    const char* name;
    ListSpec spec;
    std::vector<std::string> subscribers;
    std::string from;
    std::string text;
    std::string notice;  // the template's line; empty for none
    std::string status;
    bool copy;           // the notice has a copy to the administrator
    std::string reason;  // of the rejection; empty for none
    std::string logLine;
  };
  ListSpec onlyAdmin;
  onlyAdmin.distribution = "N";
  const Case cases[] = {
      {"the sender alone",
       ListSpec(),
       {"pat @ sales"},
       "pat @ sales",
       kText,
       "NORECIP DISTRIBUTE SALES",
       "SALES: No recipients were found in the list.",
       true,
       "SALES: No recipients were found in the list.",
       "        Status: SALES: No recipients were found in the list."},
      {"not a member",
       ListSpec(),
       {"bob @ west"},
       "pat @ sales",
       kText,
       "NOTMEMB DISTRIBUTE SALES",
       "\"pat @ sales\" is not in the SALES list.",
       true,
       "\"pat @ sales\" is not in the SALES list.",
       "         Error: Not found in the SALES list."},
      {"a subscriber where only the administrator distributes",
       onlyAdmin,
       {"pat @ sales", "bob @ west"},
       "pat @ sales",
       kText,
       "NOAUTODL DISTRIBUTE SALES",
       "SALES: Subscribers cannot distribute messages.",
       false,
       "SALES: Subscribers cannot distribute messages.",
       "        Status: Forward to ANN @ EAST"},
      {"two characters of text",
       ListSpec(),
       {"pat @ sales", "bob @ west"},
       "pat @ sales",
       "Hi\r\n",
       "NOMSGTXT DISTRIBUTE SALES",
       "SALES: No message text was found to distribute.",
       true,
       "",
       "         Error: No message text"},
      {"an automatic reply",
       ListSpec(),
       {"pat @ sales", "bob @ west"},
       "pat @ sales",
       "Answered by Da Vinci Assistant, on holiday\r\n",
       "DVASSIST DISTRIBUTE SALES",
       "Da Vinci Assistant Message Ignored.",
       true,
       "",
       "        Status: Da Vinci Assistant Message Ignored."},
      {"a deleted-message notice",
       ListSpec(),
       {"pat @ sales", "bob @ west"},
       "pat @ sales",
       "The following message has been deleted.\r\n",
       "",
       "",
       false,
       "",
       "        Status: Da Vinci RCPT: Message Ignored."},
  };
  for (const Case& c : cases) {
    ListTree tree;
    tree.List("SALES", c.spec, c.subscribers);
    tree.Send("MSG1", c.from, "LIBRARY.SALES @ HQ", "Prices", c.text);
    tree.RunOnce();
    const Sent sent = SentBy(tree);
    EXPECT_TRUE(sent.distributed.empty()) << c.name;
    std::vector<std::string> expected;
    if (!c.reason.empty()) {
      expected.push_back(
          CrLfLines({"SMF-70", "To: ann @ east", "From: LIBRARY.SALES @ HQ (Sales people)",
                     "MCB-Options: NNNODDD", "Importance: Low", "Subject: RJCT: Prices", "",
                     "Date and Time: 12-21-1994 at 16:20:05", "Distribute To: Sales people (SALES)",
                     "Originated By: pat @ sales", "Reason sent  : " + c.reason,
                     std::string(76, '-'), "", "Hello all", "Second line", "", ""}));
    }
    if (!c.notice.empty()) {
      std::vector<std::string> lines = {"SMF-70", "To: pat @ sales"};
      if (c.copy) lines.push_back("Copies-To: ann @ east");
      const std::vector<std::string> rest = {"From: ann @ east (Sales people)",
                                             "MCB-Options: NNNODDD",
                                             "Importance: Low",
                                             "Error-Report: 107",
                                             "Subject: Your Message was not distributed",
                                             "",
                                             c.notice,
                                             "status=" + c.status,
                                             "desc=Sales people admin=ann @ east",
                                             ""};
      lines.insert(lines.end(), rest.begin(), rest.end());
      if (c.notice.starts_with("DVASSIST")) {
        lines[std::find(lines.begin(), lines.end(), "Subject: Your Message was not distributed") -
              lines.begin()] = "Subject: Does anyone really care?";
      }
      expected.push_back(CrLfLines(lines));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent.others, expected) << c.name;
    EXPECT_NE(tree.Log().find("        Option: DISTRIBUTE to SALES\r\n" + c.logLine + "\r\n"),
              std::string::npos)
        << c.name << "\n"
        << tree.Log();
    EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty()) << c.name;
    // A message nobody received is in the history only when it was tried.
    EXPECT_EQ(tree.GatewayFileExists("SALES/12-1994.MSG"),
              c.name == std::string("the sender alone"))
        << c.name;
  }
}

TEST_F(DistributionTest, NoListOfThatName) {
  tree_.List("SALES", ListSpec(), {"pat @ sales"});
  Post(kText, {}, "pat @ sales", "LIBRARY.NEWS @ HQ");
  tree_.RunOnce();
  const Sent sent = SentBy(tree_);
  EXPECT_TRUE(sent.distributed.empty());
  std::vector<std::string> expected = {
      CrLfLines({"SMF-70", "To: ADMIN @ HQ", "From: LIBRARY.NEWS @ HQ ()", "MCB-Options: NNNODDD",
                 "Importance: Low", "Subject: RJCT: Prices", "",
                 "Date and Time: 12-21-1994 at 16:20:05", "Distribute To:  (NEWS)",
                 "Originated By: pat @ sales",
                 "Reason sent  : NEWS is not a valid distribution list name.", std::string(76, '-'),
                 "", "Hello all", "Second line", "", ""}),
      CrLfLines({"SMF-70", "To: pat @ sales", "Copies-To: ADMIN @ HQ", "From: ADMIN @ HQ (Orvikon)",
                 "MCB-Options: NNNODDD", "Importance: Low", "Error-Report: 107",
                 "Subject: Your Message was not distributed", "", "NODLDIST DISTRIBUTE NEWS",
                 "status=NEWS is not a valid distribution list name.",
                 "desc=Orvikon admin=ADMIN @ HQ", ""})};
  EXPECT_EQ(sent.others, expected);
  EXPECT_FALSE(tree_.GatewayFileExists("PUBLIC/NEWS.SUB"));
}

TEST_F(DistributionTest, TheAdministratorDistributesWhenSubscribersMayNot) {
  ListSpec spec;
  spec.distribution = "N";
  tree_.List("SALES", spec, {"ann @ east", "bob @ west"});
  tree_.Public("SALES.SIG", {"-- the sales list --"});
  Post(kText, {}, "Ann @ East");
  tree_.RunOnce();
  const Sent sent = SentBy(tree_);
  // Neither signature nor attribution line.
  EXPECT_EQ(sent.distributed,
            std::vector<std::string>{Distributed(Header(), {"bob @ west"}, kTextLines)});
  EXPECT_TRUE(sent.others.empty());
}

TEST_F(DistributionTest, SignatureAndAttribution) {
  tree_.List("SALES", ListSpec(), {"pat @ sales", "bob @ west"});
  tree_.Public("SALES.SIG", {"-- the sales list --", "Leave it with DESUBSCRIBE:SALES"});
  Post();
  tree_.RunOnce();
  EXPECT_EQ(
      SentBy(tree_).distributed,
      std::vector<std::string>{Distributed(
          Header(), {"bob @ west"},
          Joined({"-- the sales list --", "Leave it with DESUBSCRIBE:SALES", "", kAttribution, ""},
                 kTextLines))});
}

// The attachment within the list's limit is copied for each message; over
// it, an attribute file or with the limit 0 it is only described.
TEST_F(DistributionTest, AttachmentsAndTheSizeLimit) {
  struct Case {
    std::string limit;
    std::string name;
    size_t size;
    std::string text;
    bool passedOn;
    std::string line;
  } cases[] = {
      {"50", "report.txt", 51199, kText, true, "Attached File: REPORT.TXT ( 51199 bytes)"},
      {"50", "report.txt", 51200, kText, false,
       "Attached File: REPORT.TXT  Exceeded the 51200 byte limit."},
      {"0", "small.txt", 10, kText, false, "Attached File: SMALL.TXT  Exceeded the 0 byte limit."},
      {"50", "attribs.bnd", 10, kText, false, "Attached File: ATTRIBS.BND  Not distributed!"},
      {"lots", "small.txt", 10, kText, false,
       "Attached File: SMALL.TXT  Exceeded the 0 byte limit."},
      // Two characters of text with an attachment are distributed.
      {"50", "small.txt", 10, "Hi\r\n", true, "Attached File: SMALL.TXT ( 10 bytes)"},
  };
  for (const Case& c : cases) {
    ListTree tree;
    ListSpec spec;
    spec.sizeLimit = c.limit;
    tree.List("SALES", spec, Joined({"pat @ sales"}, Users(1, 70)));
    tree.WriteGatewayFile("OPARCEL/PARCEL1", std::string(c.size, 'a'));
    tree.Send("MSG1", "pat @ sales", "LIBRARY.SALES @ HQ", "Prices", c.text,
              {"Attachment: PARCEL1", "Attachment-Name: " + c.name});
    tree.RunOnce();
    Header header;
    if (c.passedOn) header.attachment = {"Attachment: *", "Attachment-Name: " + c.name};
    std::vector<std::string> text =
        c.text == kText ? kTextLines : std::vector<std::string>{"Hi", "", ""};
    const std::vector<std::string> body = Joined({c.line, kAttribution, ""}, text);
    std::vector<std::string> expected = {Distributed(header, Users(1, 64), body),
                                         Distributed(header, Users(65, 70), body)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SentBy(tree).distributed, expected) << c.name << " " << c.size;
    // Each message has its own copy; the original leaves OPARCEL with the message.
    const std::vector<std::string> copies = tree.ListGatewayDirectory("IPARCEL");
    EXPECT_EQ(copies.size(), c.passedOn ? 2u : 0u) << c.name;
    for (const std::string& copy : copies) {
      EXPECT_EQ(tree.ReadGatewayFile("IPARCEL/" + copy), std::string(c.size, 'a'));
    }
    EXPECT_TRUE(tree.ListGatewayDirectory("OPARCEL").empty()) << c.name;
    const std::string rule(76, '-');
    EXPECT_EQ(tree.ReadGatewayFile("SALES/12-1994.MSG"),
              CrLfLines(Joined({rule, kAttribution, "Subject      : Prices", c.line, rule}, text)))
        << c.name;
  }
}

TEST_F(DistributionTest, TheRejectionCarriesTheAttachment) {
  tree_.List("SALES", ListSpec(), {"bob @ west"});
  Post(kText, Attach("report.txt", 1234));
  tree_.RunOnce();
  const Sent sent = SentBy(tree_);
  ASSERT_EQ(sent.others.size(), 2u);
  EXPECT_EQ(sent.others[0], CrLfLines({"SMF-70",
                                       "To: ann @ east",
                                       "From: LIBRARY.SALES @ HQ (Sales people)",
                                       "MCB-Options: NNNODDD",
                                       "Importance: Low",
                                       "Attachment: *",
                                       "Attachment-Name: report.txt",
                                       "Subject: RJCT: Prices",
                                       "",
                                       "Date and Time: 12-21-1994 at 16:20:05",
                                       "Distribute To: Sales people (SALES)",
                                       "Attached File: REPORT.TXT  ( 1234 bytes)",
                                       "Originated By: pat @ sales",
                                       "Reason sent  : \"pat @ sales\" is not in the SALES list.",
                                       std::string(76, '-'),
                                       "",
                                       "Hello all",
                                       "Second line",
                                       "",
                                       ""}));
  EXPECT_EQ(tree_.ListGatewayDirectory("IPARCEL").size(), 1u);
}

// A message whose attachment is missing from OPARCEL is set aside whole:
// nothing is sent and nothing is written to the history.
TEST_F(DistributionTest, AMissingAttachmentSetsTheMessageAside) {
  tree_.List("SALES", ListSpec(), {"pat @ sales", "bob @ west"});
  Post(kText, {"Attachment: PARCEL1", "Attachment-Name: report.txt"});
  tree_.RunOnce();
  EXPECT_TRUE(tree_.ListGatewayDirectory("IN").empty());
  EXPECT_EQ(tree_.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG1.BAD"});
  EXPECT_FALSE(tree_.GatewayFileExists("SALES/12-1994.MSG"));
  EXPECT_NE(tree_.Log().find("         Error: Attachment F:\\MHS\\MAIL\\GATES\\LIBRARY\\OPARCEL\\"
                             "PARCEL1 of the message is missing\r\n"),
            std::string::npos)
      << tree_.Log();
}

// The return address by the replies flag and the list address file.
TEST_F(DistributionTest, ReturnAddress) {
  struct Case {
    const char* name;
    std::string replies;
    std::string listAddress;  // the .RAR file; empty for none
    std::string to;
    std::string returnAddress;
  } cases[] = {
      {"replies Y, list address file", "Y", "Sales-List @ HQ\r\n", "LIBRARY.SALES @ HQ",
       "Sales-List @ HQ (Sales people)"},
      {"replies Y, no list address file", "y", "", "LIBRARY.SALES @ HQ",
       "LIBRARY.SALES @ HQ (Sales people)"},
      {"replies Y through DIST:", "Y", "", "LIBRARY @ HQ {DIST: sales}",
       "LIBRARY @ HQ{DIST: sales} (Sales people)"},
      {"replies N", "N", "Sales-List @ HQ\r\n", "LIBRARY.SALES @ HQ", "pat @ sales (Sales people)"},
  };
  for (const Case& c : cases) {
    ListTree tree;
    ListSpec spec;
    spec.replies = c.replies;
    tree.List("SALES", spec, {"pat @ sales", "bob @ west"});
    if (!c.listAddress.empty()) tree.WriteGatewayFile("PUBLIC/SALES.RAR", c.listAddress);
    tree.Send("MSG1", "pat @ sales", c.to, "Prices", kText);
    tree.RunOnce();
    Header header;
    header.returnAddress = c.returnAddress;
    EXPECT_EQ(SentBy(tree).distributed,
              std::vector<std::string>{
                  Distributed(header, {"bob @ west"}, Joined({kAttribution, ""}, kTextLines))})
        << c.name;
  }
}

// A gateway of this kind posting from another host is a member when a line
// has its user and host; that line does not get the message back.
TEST_F(DistributionTest, AnotherGatewayOfThisKind) {
  tree_.List("SALES", ListSpec(), {"LIBRARY.SALES @ West", "bob @ west", "LIBRARY @ south"});
  Post(kText, {}, "LIBRARY.NEWS @ WEST");
  const std::string printed = tree_.RunOnce();
  Header header;
  EXPECT_EQ(SentBy(tree_).distributed,
            std::vector<std::string>{Distributed(
                header, {"bob @ west", "LIBRARY @ south"},
                Joined({"On 21 Dec 1994 at 16:20, LIBRARY.NEWS @ WEST wrote:", ""}, kTextLines))});
  EXPECT_NE(printed.find("  Orvikon \"LIBRARY.NEWS @ WEST\" is a SALES member."),
            std::string::npos);
  EXPECT_NE(printed.find("  Orvikon \"LIBRARY.SALES @ West\" is a SALES member."),
            std::string::npos);
}

// Lines the administration program would never write still give whole
// recipients; blank lines and addresses on the gateway's own host get nothing.
TEST_F(DistributionTest, OddSubscribersFiles) {
  const std::string longUser(10000, 'q');
  tree_.WriteGatewayFile("PUBLIC/SALES.CFG",
                         CrLfLines({"Sales people", "ann @ east", "N", "50", "Y", "Y", "Y"}));
  tree_.WriteGatewayFile("PUBLIC/SALES.SUB",
                         "bob @ west\rpat @ sales\r\r\n  \ncarl.x@south (Carl)\r" + longUser +
                             " @ far\r\nnews @ LIBRARY\r\n");
  Post();
  tree_.RunOnce();
  EXPECT_EQ(SentBy(tree_).distributed,
            std::vector<std::string>{
                Distributed(Header(), {"bob @ west", "carl.x @ south", longUser + " @ far"},
                            Joined({kAttribution, ""}, kTextLines))});
}

}  // namespace
}  // namespace orvik::testing

namespace orvik::testing {
namespace {

// The whole way through MHS: two users join a list by mail, one writes to
// it, and MHS delivers the distributed message to the other subscribers.
TEST(ListThroughMhsTest, JoinWriteAndReceive) {
  ListTree tree;
  const auto mhs = [&tree](const std::vector<std::string>& args) {
    const ProgramResult result = tree.Run("mhs", args);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result.out;
  };
  mhs({"init", "--host", "HQ", "--admin", "ADMIN", "--gateway", "LIBRARY", "--user", "ALICE",
       "--user", "BOB", "--force"});
  ListSpec spec;
  spec.administrator = "ADMIN @ HQ";
  tree.List("SALES", spec, {"ADMIN @ HQ"});
  for (const char* user : {"ALICE", "BOB"}) {
    mhs({"send", "--to", "LIBRARY @ LIBRARY", "--from", std::string(user) + " @ HQ", "--subject",
         "SUBSCRIBE:SALES"});
  }
  mhs({"run", "LIBRARY"});
  mhs({"deliver"});
  // The queue's order is that of MHS's unique names.
  const std::string list = tree.Subscribers("SALES");
  EXPECT_TRUE(list == "ADMIN @ HQ\r\nBOB @ HQ\r\nALICE @ HQ\r\n" ||
              list == "ADMIN @ HQ\r\nALICE @ HQ\r\nBOB @ HQ\r\n")
      << list;

  tree.WriteGatewayFile("NOTE.TXT", "Prices are up.\r\n");
  mhs({"send", "--to", "LIBRARY.SALES @ LIBRARY", "--from", "ALICE @ HQ", "--subject", "Prices",
       "--text", tree.GatewayPath("NOTE.TXT")});
  mhs({"run", "LIBRARY"});
  EXPECT_EQ(mhs({"deliver"}),
            "Delivered 1 message: 2 to mailboxes, 0 to gateways, 0 error reports, 0 set aside\n");
  for (const char* user : {"BOB", "ADMIN"}) {
    const std::string box = mhs({"mailbox", user});
    EXPECT_NE(box.find("From: LIBRARY.SALES @ LIBRARY (Sales people)  Subject: Prices"),
              std::string::npos)
        << user << "\n"
        << box;
  }
  EXPECT_EQ(mhs({"mailbox", "ALICE"}).find("Subject: Prices"), std::string::npos)
      << "the sender gets no copy";
}

}  // namespace
}  // namespace orvik::testing
