// End to end: SUBSCRIBE and DESUBSCRIBE answered by the real orvikgw, every
// outcome with its notice (byte for byte: To, Copies-To and From lines, the
// error-report mark, the template and its values), its log lines and what
// becomes of the subscribers file; list names that name no list; a list
// that the administration program holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/gateway/lists/list_tree.h"

namespace orvik::testing {
namespace {

// A notice: "SMF-70", the address lines, the options, the error-report
// mark, the subject, the empty line and the body from the template.
std::string Notice(const std::vector<std::string>& addressLines, bool errorReport,
                   const std::string& subject, const std::vector<std::string>& body) {
  // The lines are built in the order in which the gateway writes them, because the tests compare
  // whole notices byte for byte; a line moved here breaks each case that expects a notice. The
  // caller supplies To, Copies-To and From as ready lines, since which of them appear differs from
  // case to case.
  std::vector<std::string> lines = {"SMF-70"};
  lines.insert(lines.end(), addressLines.begin(), addressLines.end());
  lines.push_back("MCB-Options: NNNODDD");
  lines.push_back("Importance: Low");
  // The mark stands between the Importance and Subject lines. The cases that set it are requests
  // that changed nothing because of a mistake: already a member, not a member, or no such list. A
  // request merely forwarded for approval does not have it.
  if (errorReport) lines.push_back("Error-Report: 107");
  lines.push_back("Subject: " + subject);
  lines.push_back("");
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("");  // a template's last line end reads as one more, empty, line
  return CrLfLines(lines);
}

// Subject of a notice about a list that exists. When the list is not found the notice has a
// different subject, "Your request to SUBSCRIBE could not be processed", so those cases spell it
// out.
const std::string kSales = "Head Office SALES Discussion List";
// Address lines for a request by pat @ sales to a list with the default ListSpec. The
// administrator appears twice, as the copy's recipient and as the sender with the list description
// in brackets, so a change to those ListSpec defaults has to be repeated here and in the expected
// bodies.
const std::vector<std::string> kToPatCopyAnn = {"To: pat @ sales", "Copies-To: ann @ east",
                                                "From: ann @ east (Sales people)"};

// One request with everything it must leave behind. The cases fill the struct by position, so a
// new field in the middle shifts the values of every case; add it at the end with a default, as
// sendTo has.
struct SubscriptionCase {
  const char* name;
  ListSpec spec;
  std::vector<std::string> subscribers;  // SALES.SUB before
  std::string from;
  // May carry an address in braces after the gateway's own, as in "LIBRARY @ HQ {bob @ west}", or
  // be the address of the list itself, "LIBRARY.SALES @ HQ".
  std::string to;
  std::string subject;
  std::vector<std::string> moreHeaders;
  // Compared with AnswerTexts(), which sorts because file names in IN are random; a case with
  // several notices must list them in that same order. An empty vector demands that no answer is
  // sent at all.
  std::vector<std::string> notices;   // sorted
  // The whole file, line ends included. A removal rewrites the lines it keeps in the normal
  // spacing, so "ann@east" comes back as "ann @ east"; when nothing is removed the file stays as
  // it was, odd spacing and empty lines included.
  std::string subscribersAfter;       // SALES.SUB after
  std::vector<std::string> logLines;  // after the entry's head
  // What the log shows as "Send To": the person the request is for, not the address it was sent
  // to. It stays pat @ sales even when the notice goes to the administrator alone, is bob @ west
  // when ann subscribes him, and is "Sales people (SALES)" for a message to the list's own
  // address.
  std::string sendTo = "pat @ sales";
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SubscriptionCase. Without it a failure would print the raw bytes of the struct instead of the
// case name.
void PrintTo(const SubscriptionCase& c, std::ostream* out) { *out << c.name; }

class SubscriptionTest : public ::testing::TestWithParam<SubscriptionCase> {};

// Makes the list, queues one request, runs the gateway once and then compares each result in full:
// queue, answers, subscribers file and log. The checks are EXPECTs, so one failing case reports
// all of its differences together.
TEST_P(SubscriptionTest, AnswersAndChangesTheList) {
  const SubscriptionCase& c = GetParam();
  // Each case gets a tree of its own. The log then holds a single entry, which is what allows it
  // to be compared whole further down.
  ListTree tree;
  tree.List("SALES", c.spec, c.subscribers);
  tree.Send("MSG1", c.from, c.to, c.subject, "", c.moreHeaders);
  tree.RunOnce();

  EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty()) << "the request is handled";
  EXPECT_EQ(tree.AnswerTexts(), c.notices);
  EXPECT_EQ(tree.Subscribers("SALES"), c.subscribersAfter);
  // No SALES.OSB may remain beside the subscribers file after the run, whether or not the request
  // changed the list.
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/SALES.OSB"));
  // LogHead fills in a fixed date and time by default, so the comparison relies on the run in the
  // test tree using that same clock. As the whole log is compared, an extra line fails the case
  // just as a missing one does.
  std::vector<std::string> log = LogHead(c.from, c.sendTo, c.subject);
  log.insert(log.end(), c.logLines.begin(), c.logLines.end());
  EXPECT_EQ(tree.Log(), CrLfLines(log));
}

// The default list with approval switched on. The administrator is still ann @ east, which the
// cases rely on: a request from pat is forwarded to her and leaves the file alone, while her own
// requests take effect at once.
ListSpec Approval() {
  ListSpec spec;
  spec.approval = "Y";
  return spec;
}

// Both values are empty strings, but their lines are still written, so the settings file keeps its
// seven lines and the later settings stay in their places.
ListSpec NoAdministrator() {
  ListSpec spec;
  spec.administrator = "";
  spec.description = "";
  return spec;
}

// The function at the end names each test after its case, giving for instance
// Outcomes/SubscriptionTest.AnswersAndChangesTheList/Added. Case names must therefore be unique
// and consist of letters, digits and underscores. The first case also covers letter case:
// "subscribe:sales" is reported as SUBSCRIBE and SALES in both the notice and the log.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SubscriptionTest,
    ::testing::Values(
        SubscriptionCase{"Added",
                         ListSpec(),
                         {"ann @ east"},
                         "pat @ sales",
                         "LIBRARY @ HQ",
                         "subscribe:sales",
                         {},
                         {Notice(kToPatCopyAnn, false, kSales,
                                 NoticeBody("ADDLIST", "SUBSCRIBE", "SALES",
                                            "Your name was added to the SALES discussion list.",
                                            "Sales people", "ann @ east"))},
                         "ann @ east\r\npat @ sales\r\n",
                         {"        Option: SUBSCRIBE to SALES",
                          "        Status: Added pat @ sales to SALES discussion list."}},
        // A different letter case or an application part the line lacks is
        // the same member.
        SubscriptionCase{
            "AlreadyAMember",
            ListSpec(),
            {"PAT @ SALES"},
            "Pat.Mail @ Sales",
            "LIBRARY @ HQ",
            "SUBSCRIBE:SALES",
            {},
            {Notice({"To: Pat.Mail @ Sales", "From: ann @ east (Sales people)"}, true, kSales,
                    NoticeBody("ISMEMBER", "SUBSCRIBE", "SALES",
                               "You were already a subscriber to the SALES discussion list.",
                               "Sales people", "ann @ east"))},
            "PAT @ SALES\r\n",
            {"        Option: SUBSCRIBE to SALES", "         Error: Already a member"},
            "Pat.Mail @ Sales"},
        SubscriptionCase{
            "ApprovalRequired",
            Approval(),
            {"ann @ east"},
            "pat @ sales",
            "LIBRARY @ HQ",
            "SUBSCRIBE:SALES",
            {},
            {Notice(kToPatCopyAnn, false, kSales,
                    NoticeBody("ADDREQST", "SUBSCRIBE", "SALES",
                               "A request for \"pat @ sales\" has been entered for the SALES "
                               "list.",
                               "Sales people", "ann @ east"))},
            "ann @ east\r\n",
            {"        Option: SUBSCRIBE to SALES",
             "        Status: Request forwarded to ANN @ EAST"}},
        SubscriptionCase{
            "TheAdministratorJoinsAnApprovalList",
            Approval(),
            {},
            "Ann @ East",
            "LIBRARY @ HQ",
            "SUBSCRIBE:SALES",
            {},
            {Notice({"To: Ann @ East", "Copies-To: ann @ east", "From: ann @ east (Sales people)"},
                    false, kSales,
                    NoticeBody("ADDLIST", "SUBSCRIBE", "SALES",
                               "Your name was added to the SALES discussion list.", "Sales people",
                               "ann @ east"))},
            "Ann @ East\r\n",
            {"        Option: SUBSCRIBE to SALES",
             "        Status: Added Ann @ East to SALES discussion list."},
            "Ann @ East"},
        // The administrator subscribes somebody else: that person's address
        // in braces; the notice goes to that person.
        SubscriptionCase{
            "TheAdministratorAddsSomebody",
            Approval(),
            {"ann @ east"},
            "ann @ east",
            "LIBRARY @ HQ {bob @ west}",
            "SUBSCRIBE:SALES",
            {},
            {Notice({"To: bob @ west", "Copies-To: ann @ east", "From: ann @ east (Sales people)"},
                    false, kSales,
                    {"Originated By: ann @ east", "", "ADDLIST SUBSCRIBE SALES",
                     "status=Your name was added to the SALES discussion list.",
                     "desc=Sales people admin=ann @ east"})},
            "ann @ east\r\nbob @ west\r\n",
            {"        Option: SUBSCRIBE to SALES",
             "        Status: Added bob @ west to SALES discussion list."},
            "bob @ west"},
        // A list without administrator and description: the host's MHS
        // administrator and the display name stand in.
        SubscriptionCase{
            "NoListToJoin",
            ListSpec(),
            {},
            "pat @ sales",
            "LIBRARY @ HQ",
            "SUBSCRIBE:NEWS",
            {},
            {Notice({"To: pat @ sales", "Copies-To: ADMIN @ HQ", "From: ADMIN @ HQ (Orvikon)"},
                    true, "Your request to SUBSCRIBE could not be processed",
                    NoticeBody("NODLADD", "SUBSCRIBE", "NEWS",
                               "NEWS is an invalid discussion list.", "Orvikon", "ADMIN @ HQ"))},
            "",
            {"        Option: SUBSCRIBE to NEWS",
             "        Status: NEWS is an invalid discussion list."}},
        SubscriptionCase{
            "ListWithoutAdministrator",
            NoAdministrator(),
            {},
            "pat @ sales",
            "LIBRARY @ HQ",
            "SUBSCRIBE:SALES",
            {},
            {Notice({"To: pat @ sales", "Copies-To: ADMIN @ HQ", "From: ADMIN @ HQ (Orvikon)"},
                    false, kSales,
                    NoticeBody("ADDLIST", "SUBSCRIBE", "SALES",
                               "Your name was added to the SALES discussion list.", "Orvikon",
                               "ADMIN @ HQ"))},
            "pat @ sales\r\n",
            {"        Option: SUBSCRIBE to SALES",
             "        Status: Added pat @ sales to SALES discussion list."}},
        SubscriptionCase{
            "RemovedFromTwoLines",
            ListSpec(),
            {"pat @ sales", "ann@east", "Pat.x @ Sales"},
            "pat @ sales",
            "LIBRARY @ HQ",
            "DESUBSCRIBE:SALES",
            {},
            {Notice(kToPatCopyAnn, false, kSales,
                    NoticeBody("DELLIST", "DESUBSCRIBE", "SALES",
                               "Your name was removed from the SALES discussion list.",
                               "Sales people", "ann @ east"))},
            "ann @ east\r\n",
            {"        Option: DESUBSCRIBE from SALES", "        Status: User Removed from: SALES",
             "        Status: User Removed from: SALES"}},
        SubscriptionCase{
            "NotAMemberToRemove",
            ListSpec(),
            {"ann@east", "", "bob @ west (Bob)"},
            "pat @ sales",
            "LIBRARY @ HQ",
            "DESUBSCRIBE:SALES",
            {},
            {Notice(kToPatCopyAnn, true, kSales,
                    NoticeBody("NOTMEMB", "DESUBSCRIBE", "SALES",
                               "Your name was not found in the SALES discussion list.",
                               "Sales people", "ann @ east"))},
            "ann@east\r\n\r\nbob @ west (Bob)\r\n",
            {"        Option: DESUBSCRIBE from SALES", "        Status: Not found in list SALES"}},
        SubscriptionCase{
            "NoListToLeave",
            ListSpec(),
            {"pat @ sales"},
            "pat @ sales",
            "LIBRARY @ HQ",
            "DESUBSCRIBE:NEWS",
            {},
            {Notice({"To: pat @ sales", "Copies-To: ADMIN @ HQ", "From: ADMIN @ HQ (Orvikon)"},
                    true, "Your request to DESUBSCRIBE could not be processed",
                    NoticeBody("NODLDEL", "DESUBSCRIBE", "NEWS",
                               "NEWS is an invalid discussion list.", "Orvikon", "ADMIN @ HQ"))},
            "pat @ sales\r\n",
            {"        Option: DESUBSCRIBE from NEWS",
             "        Status: NEWS is an invalid discussion list."}},
        // No acknowledgement of errors: the notice goes to the administrator
        // alone, without a copy line, and names the requester.
        SubscriptionCase{
            "NoAcknowledgementOfErrors",
            ListSpec(),
            {},
            "pat @ sales",
            "LIBRARY @ HQ",
            "SUBSCRIBE:SALES",
            {"MCB-Options: NNNODDD"},
            {Notice({"To: ann @ east", "From: ann @ east (Sales people)"}, false, kSales,
                    {"Originated By: pat @ sales", "", "ADDLIST SUBSCRIBE SALES",
                     "status=Your name was added to the SALES discussion list.",
                     "desc=Sales people admin=ann @ east"})},
            "pat @ sales\r\n",
            {"        Option: SUBSCRIBE to SALES",
             "        Status: Added pat @ sales to SALES discussion list."}},
        // The gateway never answers itself.
        SubscriptionCase{
            "NoticeToTheGatewayItself",
            ListSpec(),
            {"LIBRARY @ HQ"},
            "pat @ sales",
            "LIBRARY @ HQ {LIBRARY @ HQ}",
            "DESUBSCRIBE:SALES",
            {},
            {},
            "",
            {"        Option: DESUBSCRIBE from SALES", "        Status: User Removed from: SALES",
             "         ERROR: Can't send message to LIBRARY @ HQ"},
            "LIBRARY @ HQ"},
        SubscriptionCase{"ToTheListsOwnAddress",
                         ListSpec(),
                         {},
                         "pat @ sales",
                         "LIBRARY.SALES @ HQ",
                         "Please subscribe me",
                         {},
                         {Notice(kToPatCopyAnn, false, kSales,
                                 NoticeBody("ADDLIST", "SUBSCRIBE", "SALES",
                                            "Your name was added to the SALES discussion list.",
                                            "Sales people", "ann @ east"))},
                         "pat @ sales\r\n",
                         {"        Option: SUBSCRIBE to SALES",
                          "        Status: Added pat @ sales to SALES discussion list."},
                         "Sales people (SALES)"}),
    [](const ::testing::TestParamInfo<SubscriptionCase>& info) { return info.param.name; });

// The list has to exist under the name LIBRARY, because a bare SUBSCRIBE goes through the same
// lookup as one with a name.
TEST(SubscriptionRequestsTest, ARequestWithoutListNameConcernsLibrary) {
  ListTree tree;
  tree.List("LIBRARY", ListSpec(), {});
  tree.Send("MSG1", "pat @ sales", "LIBRARY @ HQ", "SUBSCRIBE");
  tree.RunOnce();
  EXPECT_EQ(tree.Subscribers("LIBRARY"), "pat @ sales\r\n");
  // The line end is part of the searched text, so a longer list name that merely begins with
  // LIBRARY would not match.
  EXPECT_NE(tree.Log().find("        Option: SUBSCRIBE to LIBRARY\r\n"), std::string::npos);
}

// Two requests in the same run meet the old list. The first brings the settings up to seven lines;
// if the second did so again, the exact comparison below would find nine.
TEST(SubscriptionRequestsTest, AFiveLineListIsUpgradedOnce) {
  ListTree tree;
  // Written with Public() because List() would make a seven-line settings file and a subscribers
  // file, and the test needs the short form of the one and the absence of the other.
  tree.Public("OLD.CFG", {"Old list", "ann @ east", "N", "50", "Y"});
  tree.Send("MSG1", "pat @ sales", "LIBRARY @ HQ", "SUBSCRIBE:OLD");
  tree.Send("MSG2", "bob @ west", "LIBRARY @ HQ", "SUBSCRIBE:OLD");
  tree.RunOnce();
  // Going by the order in ListSpec, the two lines added are the replies and distribution settings,
  // both Y. The five existing lines must come through unchanged.
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/OLD.CFG"),
            CrLfLines({"Old list", "ann @ east", "N", "50", "Y", "Y", "Y"}));
  // The order of the two lines also shows that MSG1 was handled before MSG2.
  EXPECT_EQ(tree.Subscribers("OLD"), "pat @ sales\r\nbob @ west\r\n")
      << "the missing subscribers file is made at the first request";
}

// With no acknowledgement of errors the report of unknown words is not
// sent and its mark stays set; the list notice of a later request of the
// same message does not carry it.
TEST(SubscriptionRequestsTest, NoStaleErrorReportMark) {
  ListTree tree;
  tree.List("SALES");
  // Defines the word JOIN, which stands for the request SUBSCRIBE:SALES; the text between the bars
  // is its description.
  tree.Public("LIBRARY.DAT", {"JOIN|Join the sales list|SUBSCRIBE:SALES"});
  // The order of the words matters: NOSUCH is unknown and sets the mark, and only then does JOIN
  // produce the list notice that must not inherit it. With the words swapped the test could pass
  // without proving anything.
  tree.Send("MSG1", "pat @ sales", "LIBRARY @ HQ", "NOSUCH JOIN", "", {"MCB-Options: NNNODDD"});
  tree.RunOnce();
  const std::vector<std::string> answers = tree.AnswerTexts();
  // An ASSERT, because the lines below read answers[0], which does not exist if nothing was
  // answered.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].find("Error-Report"), std::string::npos) << answers[0];
  EXPECT_NE(answers[0].find("\r\nADDLIST SUBSCRIBE SALES\r\n"), std::string::npos) << answers[0];
  EXPECT_EQ(tree.Subscribers("SALES"), "pat @ sales\r\n");
}

// Every file below the tree, but those any run writes.
std::set<std::string> TreeFiles(const MailTree& tree) {
  // Collects paths relative to the root, directories included, so that two snapshots can be
  // compared as sets. A file or directory created or deleted shows up; a change inside a file does
  // not, which is why the caller checks the subscribers file separately.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root())) {
    const std::string path = std::filesystem::relative(entry.path(), tree.root()).string();
    // The slashes on both sides mean that the contents of IN and OUT are skipped while the two
    // directories themselves stay in the set. They also keep a file such as OUT.CFG in the set.
    if (path.find("/IN/") != std::string::npos || path.find("/OUT/") != std::string::npos) continue;
    const std::string name = entry.path().filename().string();
    if (name == "LIBRARY.LOG" || name == "MESSAGE.WRK" || name == "CONFIG.LIB") continue;
    files.insert(path);
  }
  return files;
}

// A name that breaks the naming rule names no list: no file outside the
// gateway's own is looked up or created, and the notice says the list is
// not valid.
TEST(SubscriptionRequestsTest, NamesThatNameNoList) {
  // The names try path parts with either slash, a drive letter, an extension, wildcards, a blank,
  // nine characters (SALESTEAM) and a directory of the gateway (OUT). The template follows from
  // the kind of request: NODLADD for SUBSCRIBE, NODLDEL for DESUBSCRIBE and NODLDIST for a DIST
  // address in braces.
  struct Case {
    std::string to;
    std::string subject;
    std::string listName;  // as the notice shows it
    std::string templateName;
  } cases[] = {
      {"LIBRARY @ HQ", "SUBSCRIBE:..\\PUBLIC\\SALES", "..\\PUBLIC\\SALES", "NODLADD"},
      {"LIBRARY @ HQ", "SUBSCRIBE:../PUBLIC/SALES", "../PUBLIC/SALES", "NODLADD"},
      {"LIBRARY @ HQ", "DESUBSCRIBE:F:SALES", "F:SALES", "NODLDEL"},
      {"LIBRARY @ HQ", "SUBSCRIBE:SALES.CFG", "SALES.CFG", "NODLADD"},
      {"LIBRARY @ HQ", "SUBSCRIBE:SAL*", "SAL*", "NODLADD"},
      {"LIBRARY @ HQ", "DESUBSCRIBE:SALE?", "SALE?", "NODLDEL"},
      {"LIBRARY @ HQ", "SUBSCRIBE:SALESTEAM", "SALESTEAM", "NODLADD"},
      {"LIBRARY @ HQ", "SUBSCRIBE:..", "..", "NODLADD"},
      {"LIBRARY @ HQ", "SUBSCRIBE:OUT", "OUT", "NODLADD"},
      {"LIBRARY @ HQ {DIST: SA LES}", "Hello", "SA LES", "NODLDIST"},
      {"LIBRARY @ HQ {DIST: ..\\..\\X}", "Hello", "..\\..\\X", "NODLDIST"},
  };
  for (const Case& c : cases) {
    ListTree tree;
    // With pat already on SALES, a DESUBSCRIBE that wrongly reached this list would change the
    // file. A SUBSCRIBE that reached it would leave the file alone, but it would not be answered
    // with the expected template, which the notice count catches.
    tree.List("SALES", ListSpec(), {"pat @ sales"});
    // Gives OUT a complete settings file, so the refusal has to come from the name and not from
    // missing settings.
    tree.Public("OUT.CFG", {"Not a list", "ann @ east", "N", "50", "Y", "Y", "Y"});
    // Taken after the lists are made, so that the difference shows what the run did and not what
    // the setup did.
    const std::set<std::string> before = TreeFiles(tree);
    // The DIST cases need a text: a distribution without one has a notice of its own, NOMSGTXT,
    // and the name would not be what is tested.
    tree.Send("MSG1", "pat @ sales", c.to, c.subject, "Some text for the list");
    tree.RunOnce();
    EXPECT_EQ(TreeFiles(tree), before) << c.subject;
    EXPECT_EQ(tree.Subscribers("SALES"), "pat @ sales\r\n") << c.subject;
    size_t notices = 0;
    for (const std::string& answer : tree.AnswerTexts()) {
      // The test templates put their own name at the start of a line, followed by a blank, which
      // tells which template answered. Other answers to the same message are passed over without
      // failing the case.
      if (answer.find("\r\n" + c.templateName + " ") == std::string::npos) continue;
      ++notices;
      // The name must come back complete and as it was typed, for example "status=SALESTEAM is ",
      // not cut to eight characters. The rest of the sentence is left open.
      EXPECT_NE(answer.find("status=" + c.listName + " is "), std::string::npos) << answer;
    }
    // Exactly one, so both a missing notice and a repeated one fail.
    EXPECT_EQ(notices, 1u) << c.subject;
  }
}

// The administration program holds the list: the request waits in the
// queue, untouched and never set aside, and is answered once it is free.
TEST(SubscriptionRequestsTest, AHeldListLeavesTheRequestQueued) {
  ListTree tree;
  tree.List("SALES", ListSpec(), {"ann @ east"});
  // HELP stands before the list request on purpose. It could be answered without the list, so it
  // shows whether the gateway sends part of a message's answers before finding that the rest has
  // to wait.
  tree.Send("MSG1", "pat @ sales", "LIBRARY @ HQ", "HELP SUBSCRIBE:SALES");
  tree.Public("LIBRARY.HLP", {"How to ask"});
  const int fd = ::open(tree.GatewayPath("PUBLIC/SALES.SUB").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // The lock lasts as long as this descriptor stays open, so the descriptor is kept through all
  // three runs.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Several runs, because a message that fails again and again must not be set aside on that
  // account: each time it is still in OUT under its own name and there is no LIBRARY.ERR.
  for (int run = 1; run <= 3; ++run) {
    const ProgramResult held = tree.RunGateway({"ORVIK_LOCK_WAIT=50"});
    // A held list is no failure of the run: the program reports it in its output and still ends
    // with status 0.
    EXPECT_EQ(held.exitStatus, 0) << held.err;
    EXPECT_NE(held.out.find("SALES.SUB: in use by another program"), std::string::npos) << held.out;
    EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG1"}) << run;
    // IN must be empty after each run. A help text found here would be sent again with every later
    // attempt.
    EXPECT_TRUE(tree.ListGatewayDirectory("IN").empty()) << run;
    EXPECT_EQ(tree.Subscribers("SALES"), "ann @ east\r\n");
    EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/LIBRARY.ERR"));
  }
  // The log gives the file by its DOS path, not by the host path that the test opened. At least
  // one such entry is required; how many the three runs write is not checked.
  EXPECT_NE(tree.Log().find("         Error: F:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC\\SALES.SUB: "
                            "in use by another program; the message waits for the next run\r\n"),
            std::string::npos)
      << tree.Log();
  ::close(fd);
  // Closing the descriptor has released the lock, so this run can change the list. The same queued
  // message is now answered in full without being sent again.
  tree.RunOnce();
  EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty());
  EXPECT_EQ(tree.Subscribers("SALES"), "ann @ east\r\npat @ sales\r\n");
  EXPECT_EQ(tree.Answers().size(), 2u) << "the help text and the notice, once each";
}

}  // namespace
}  // namespace orvik::testing

namespace orvik::testing {
namespace {

// The kit's own list templates, installed as they ship, answer every
// outcome without a placeholder left over.
TEST(KitListTemplatesTest, EveryNoticeIsComplete) {
  // The constructor writes the small test templates, so the kit's files have to be installed after
  // it for the kit's own wording to be what answers.
  ListTree tree;
  tree.InstallKitFiles();
  ListSpec approval;
  approval.approval = "Y";
  // pat is on CLOSED so that the DESUBSCRIBE below has a line to remove.
  tree.List("CLOSED", approval, {"pat @ sales"});
  ListSpec onlyAdmin;
  onlyAdmin.distribution = "N";
  // bob gives NEWS a recipient other than the sender, so a message from pat is refused because
  // distribution is reserved to the administrator, not for want of recipients.
  tree.List("NEWS", onlyAdmin, {"pat @ sales", "bob @ west"});
  // pat is the only subscriber, and a sender gets no copy of his own message. A distribution to
  // SALES therefore has nobody to go to, which is the NORECIP outcome.
  tree.List("SALES", ListSpec(), {"pat @ sales"});
  // The remark on each row names the template the message is meant to reach. The test does not
  // check that name, so a row that drifts to another outcome still passes as long as it is
  // answered; keep the lists above and these rows in step.
  const struct {
    std::string to;
    std::string subject;
    std::string text;
  } messages[] = {
      {"LIBRARY @ HQ", "SUBSCRIBE:SALES", ""},       // ISMEMBER
      {"LIBRARY @ HQ", "SUBSCRIBE:CLOSED", ""},      // ADDREQST
      {"LIBRARY @ HQ", "DESUBSCRIBE:CLOSED", ""},    // DELLIST
      {"LIBRARY @ HQ", "DESUBSCRIBE:NEWS2", ""},     // NODLDEL
      {"LIBRARY @ HQ", "SUBSCRIBE:NONE", ""},        // NODLADD
      {"LIBRARY @ HQ", "SUBSCRIBE:NEWS LISTS", ""},  // ISMEMBER, the catalogue
      {"LIBRARY.NONE @ HQ", "Hello", "Text\r\n"},    // NODLDIST
      {"LIBRARY.SALES @ HQ", "Hello", ""},           // NOMSGTXT
      {"LIBRARY.NEWS @ HQ", "Hello", "Text\r\n"},    // NOAUTODL
      {"LIBRARY.SALES @ HQ", "Hello", "Text\r\n"},   // NORECIP
      {"LIBRARY.SALES @ HQ", "Hello", "Answered by Da Vinci Assistant,\r\n"},  // DVASSIST
  };
  // Numbers the queue names from MSG1 to MSG11, so that no message overwrites another in OUT.
  int n = 0;
  for (const auto& m : messages) {
    tree.Send("MSG" + std::to_string(++n), "pat @ sales", m.to, m.subject, m.text);
  }
  tree.RunOnce();
  // Placeholders are written between percent signs, like %status%, so one left in an answer is a
  // value that was not filled in. A kit template with a percent sign in its plain text would fail
  // here too.
  for (const std::string& answer : tree.AnswerTexts()) {
    EXPECT_EQ(answer.find('%'), std::string::npos) << answer;
  }
  // Eleven messages give at least one answer each. The bound is a minimum because a message can
  // bring more than one, such as the row that asks for a subscription and the catalogue.
  EXPECT_GE(tree.AnswerTexts().size(), 11u);
  EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty());
}

}  // namespace
}  // namespace orvik::testing
