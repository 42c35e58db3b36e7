// End to end: the real orvikgw on a temporary mail tree, started as MHS
// starts it (drive mapping, MV, a fixed time, no terminal). Checks what it
// prints, what it leaves in OUT, and the files it writes, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::CrLfLines;
using testing::MailTree;
using testing::ProgramResult;
using testing::SmfMessage;

// A message the gateway itself sent: never answered, always set aside, so
// these tests of the run cycle do not depend on what the requests do.
const std::vector<std::string> kFromItself = {"To: LIBRARY @ HQ", "From: LIBRARY @ HQ",
                                              "Subject: INDEX"};

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool HasLine(const ProgramResult& result, const std::string& line) {
  std::vector<std::string> lines = Lines(result.out);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A gateway as installed: PUBLIC holds its own files.
void Install(const MailTree& tree) {
  tree.WriteGatewayFile("PUBLIC/LIBRARY.DAT", "; index\r\n");
  tree.WriteGatewayFile("PUBLIC/CONFIG.LIB", "Orvikon\r\nKeyword\r\nDescription\r\n");
}

// A password program that prints "pw-", its first argument in brackets,
// LIBPWD and its number of arguments.
void InstallPasswordProgram(const MailTree& tree) {
  tree.WriteGatewayFile("PUBLIC/PASSWORD.EXE", "#!/bin/sh\necho \"pw-[$1]-$LIBPWD-$#\"\n");
  chmod(tree.GatewayPath("PUBLIC/PASSWORD.EXE").c_str(), 0755);
}

TEST(GatewayRunTest, OneMessageWholeRun) {
  MailTree tree;
  Install(tree);
  tree.QueueMessage("MSG00001", kFromItself, "hello\r\n");
  ProgramResult result = tree.RunGateway();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "Orvikon - Processing requests on 12-21-1994 at 16:20:05\n"
            "Counting Messages\n"
            "  1 Message\n"
            "Reading Security Information\n"
            "  Fixed Password Detected\n"
            "  No Remote File Access Allowed\n"
            "Processing Message 1\n"
            "  Opening MSG00001\n"
            "  Reading message\n"
            "  Finding information in message\n"
            "  To: LIBRARY @ HQ\n"
            "  Conversation-ID: \n"
            "  From: LIBRARY @ HQ\n"
            "  Subject: INDEX\n"
            "READSOURCE:\n"
            "  Reading message\n"
            "  Finding information in message\n"
            "ERROR: Can't Send Message to LIBRARY @ HQ\n"
            "Orvikon - 1 Message Processed on 12-21-1994 at 16:20:05\n");
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG00001.BAD"});
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/MESSAGE.WRK"), "hello\r\n\r\n");
  EXPECT_TRUE(tree.ListGatewayDirectory("IN").empty());
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/INHAND.DAT"));
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/LIBRARY.ERR"));
}

TEST(GatewayRunTest, CommandLines) {
  struct Case {
    const char* name;
    std::string mailPath;
    std::string gateway;
    std::vector<std::string> args;  // "@" stands for the gateway directory
    bool debugFile;
  };
  const Case cases[] = {
      {"DebugStep", "MHS\\MAIL", "LIBRARY", {"@", "DEBUG", "STEP"}, true},
      {"NotBelowMhsMail", "MAIL", "LIB", {"@"}, false},
      {"DebugInsideName", "MHS\\MAIL", "DEBUGLIB", {"@"}, true},
      {"StepAlone", "MHS\\MAIL", "LIBRARY", {"@", "STEP"}, false},
      {"WordsAround", "MHS\\MAIL", "LIBRARY", {"-m", "@", "x"}, false},
  };
  for (const Case& c : cases) {
    MailTree::Options options;
    options.mailPath = c.mailPath;
    options.gateway = c.gateway;
    MailTree tree(options);
    Install(tree);
    tree.QueueMessage("MSG00001", kFromItself, "");
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "@" ? tree.GatewayDirDos() : a);
    ProgramResult result = tree.RunGatewayWith(args);
    EXPECT_EQ(result.exitStatus, 0) << c.name << result.err;
    EXPECT_TRUE(HasLine(result, "Orvikon - 1 Message Processed on 12-21-1994 at 16:20:05"))
        << c.name << "\n"
        << result.out;
    EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG00001.BAD"}) << c.name;
    EXPECT_EQ(tree.GatewayFileExists("PUBLIC/LIBRARY.DBG"), c.debugFile) << c.name;
  }
}

TEST(GatewayRunTest, StartUpFailuresWriteNothing) {
  struct Case {
    const char* name;
    bool writeNetdir;
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {"NoCommandLine", true, {}, "Error: Orvikon must only be run as a gateway process"},
      {"NoGates", true, {"F:\\MHS\\MAIL\\LIBRARY\\"}, "Error: Invalid Mail Directory Parameters"},
      {"NoNetdir", false, {"F:\\MHS\\MAIL\\GATES\\LIBRARY\\"}, "Error: Can't find NETDIR.TAB!"},
      {"NoDrive", true, {"\\MHS\\MAIL\\GATES\\LIBRARY\\"}, "Error: Can't find Gateway Directory!"},
  };
  for (const Case& c : cases) {
    MailTree::Options options;
    options.writeNetdir = c.writeNetdir;
    MailTree tree(options);
    Install(tree);
    tree.QueueMessage("MSG00001", kFromItself, "");
    ProgramResult result = tree.RunGatewayWith(c.args);
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_TRUE(HasLine(result, c.line)) << c.name << "\n" << result.out;
    EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG00001"}) << c.name;
    EXPECT_EQ(tree.ListGatewayDirectory("PUBLIC"),
              (std::vector<std::string>{"CONFIG.LIB", "LIBRARY.DAT"}))
        << c.name;
  }
}

TEST(GatewayRunTest, QueueScan) {
  MailTree tree;
  Install(tree);
  for (int i = 0; i < 120; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Q%07d", i);
    tree.QueueMessage(name, kFromItself, "");
  }
  tree.WriteGatewayFile("OUT/NOTE.TXT", "not a message");
  tree.WriteGatewayFile("OUT/A0000000.BAD", "older, set aside");
  tree.WriteGatewayFile("OUT/SUBDIR/X", "");
  tree.WriteGatewayFile("OUT/long-name-file", "no DOS name");

  ProgramResult result = tree.RunGateway();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(HasLine(result, "  99 Messages"));
  EXPECT_TRUE(HasLine(result, "Orvikon - 99 Messages Processed on 12-21-1994 at 16:20:05"));
  std::vector<std::string> out = tree.ListGatewayDirectory("OUT");
  int setAside = 0, queued = 0;
  for (const std::string& name : out) {
    if (name.size() == 12 && name.substr(8) == ".BAD" && name[0] == 'Q') ++setAside;
    if (name.size() == 8 && name[0] == 'Q') {
      ++queued;
      EXPECT_GE(name, "Q0000099");  // the first 99 in directory order were taken
    }
  }
  EXPECT_EQ(setAside, 99);
  EXPECT_EQ(queued, 21);
  EXPECT_EQ(tree.ReadGatewayFile("OUT/NOTE.TXT"), "not a message");
  EXPECT_EQ(tree.ReadGatewayFile("OUT/A0000000.BAD"), "older, set aside");
  EXPECT_TRUE(tree.GatewayFileExists("OUT/SUBDIR/X"));
  EXPECT_TRUE(tree.GatewayFileExists("OUT/long-name-file"));
}

TEST(GatewayRunTest, SettingAsideReplacesAnOlderBadFile) {
  MailTree tree;
  Install(tree);
  tree.WriteGatewayFile("OUT/MSG00001.BAD", "older");
  std::string message = SmfMessage(kFromItself, "newer\r\n");
  tree.WriteGatewayFile("OUT/MSG00001", message);
  ProgramResult result = tree.RunGateway();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG00001.BAD"});
  EXPECT_EQ(tree.ReadGatewayFile("OUT/MSG00001.BAD"), message);
}

TEST(GatewayRunTest, EmptyQueueRunsNoPasswordProgram) {
  MailTree tree;
  Install(tree);
  InstallPasswordProgram(tree);
  tree.WriteGatewayFile("PUBLIC/PASSTHRU.SMF", "X-Ticket:\r\n");
  ProgramResult result = tree.RunGateway({"LIBPWD=secret"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out,
            "Orvikon - Processing requests on 12-21-1994 at 16:20:05\n"
            "Counting Messages\n"
            "Orvikon - No Requests to Process on 12-21-1994 at 16:20:05\n");
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/PASSWORD.DAT"));
}

// A killed run leaves its requests queued beside its half-written files, so
// the run that answers them clears those; a start with nothing queued and
// no commit to finish leaves the directories as it found them.
TEST(GatewayRunTest, LeftOversAreClearedByTheNextRunWithMail) {
  MailTree tree;
  Install(tree);
  const std::vector<std::string> leftOvers = {"IN/~orvik-aB3dE9", "IPARCEL/~orvik-Zz01Yy",
                                              "PUBLIC/~orvik-Qq7Rr2"};
  for (const std::string& file : leftOvers) tree.WriteGatewayFile(file, "half");

  ASSERT_EQ(tree.RunGateway().exitStatus, 0);
  for (const std::string& file : leftOvers) EXPECT_TRUE(tree.GatewayFileExists(file)) << file;

  tree.QueueMessage("MSG00001", kFromItself, "hello\r\n");
  ProgramResult result = tree.RunGateway();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  for (const std::string& file : leftOvers) EXPECT_FALSE(tree.GatewayFileExists(file)) << file;
}

TEST(GatewayRunTest, PasswordProgramOutputBecomesPasswordDat) {
  MailTree tree;
  Install(tree);
  InstallPasswordProgram(tree);
  tree.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "stale\r\n");
  tree.QueueMessage("MSG00001", kFromItself, "");
  ProgramResult result = tree.RunGateway({"LIBPWD=s3cret"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The secret reaches the program only through LIBPWD, never on its
  // command line; its output is the new file, which only its owner reads.
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/PASSWORD.DAT"), "pw-[]-s3cret-0\n");
  EXPECT_TRUE(HasLine(result, "  Password Generation Program Detected"));
  EXPECT_TRUE(HasLine(result, "  Password: ********"));
  EXPECT_EQ(result.out.find("s3cret"), std::string::npos);
  struct stat info;
  ASSERT_EQ(stat(tree.GatewayPath("PUBLIC/PASSWORD.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  tree.QueueMessage("MSG00002", kFromItself, "");
  result = tree.RunGateway();
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/PASSWORD.DAT"), "pw-[]--0\n");

  // Asked for, the secret is also its one argument, exactly as it stands:
  // blanks and ">" are not taken apart by the command line.
  tree.QueueMessage("MSG00003", kFromItself, "");
  result = tree.RunGateway({"LIBPWD=two  words >x", "ORVIK_PASSWORD_ARGUMENT=1"});
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/PASSWORD.DAT"), "pw-[two  words >x]-two  words >x-1\n");
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/X"));
}

TEST(GatewayRunTest, FixedPasswordAndPassThroughKeyword) {
  MailTree tree;
  tree.InstallKitFiles();
  tree.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "Opensesame\r\nsecond line\r\n");
  tree.WriteGatewayFile("PUBLIC/PASSTHRU.SMF", "X-Ticket:\r\n");
  tree.QueueMessage("MSG00001",
                    {"To: LIBRARY @ HQ", "From: joe @ hq", "X-Ticket: 4711",
                     "Subject: \\\\FS1\\SYS\\A.TXT OPENSESAME"},
                    "");
  ProgramResult result = tree.RunGateway();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(HasLine(result, "  Fixed Password Detected"));
  EXPECT_TRUE(HasLine(result, "  Password: ********"));
  EXPECT_TRUE(HasLine(result, "  SMF Passthru: |X-Ticket:|"));
  EXPECT_TRUE(HasLine(result, "  PassThru: 4711"));
  EXPECT_TRUE(HasLine(result, "  X-Ticket: 4711"));
  EXPECT_EQ(result.out.find("Opensesame"), std::string::npos);
  EXPECT_EQ(result.out.find("OPENSESAME"), std::string::npos);
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/LIBRARY.ERR").find("OPENSESAME"), std::string::npos);
}

TEST(GatewayRunTest, PasswordIsMaskedInLibraryErr) {
  MailTree tree;
  tree.InstallKitFiles();
  tree.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "Opensesame\r\n");
  // An error report whose attachment is missing from OPARCEL ends the run
  // on the error path while its subject is the message's subject.
  tree.QueueMessage("AAA",
                    {"To: LIBRARY @ HQ", "From: -MAISER- @ HQ", "Subject: Returned: opensesame x",
                     "Attachment: NOSUCH", "Attachment-Name: a.txt", "Error-Report: 5 gone"},
                    "");
  ProgramResult result = tree.RunGateway();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/LIBRARY.ERR"),
            "12-21-1994    16:20:05      ERROR= 2      Returned: ******** x\r\n");
  EXPECT_EQ(result.out.find("opensesame"), std::string::npos);
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"AAA.BAD"});
}

// Header fields as the run reports them, one queued message each.
TEST(GatewayRunTest, HeaderFieldsAsReported) {
  // These messages go on to the request dispatch; only what the reader
  // reported before is checked here.
  struct Case {
    const char* name;
    std::vector<std::string> header;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"RepliesToWins",
       {"From: joe @ hq", "Replies-To: desk @ hq", "To: LIBRARY @ HQ"},
       {"  Replies-To: desk @ hq", "  From: desk @ hq"}},
      {"ResentBy", {"Re-Sent-By: ann @ hq; 12-21-1994", "To: LIBRARY @ HQ"}, {"  From: ann @ hq"}},
      {"NestedBraces",
       {"To: LIBRARY @ HQ {dist:News {x}}", "From: joe @ hq"},
       {"  Extended Address: DIST:NEWS {x}"}},
      {"FromItself",
       {"To: LIBRARY @ HQ", "From: library@hq", "Subject: INDEX"},
       {"ERROR: Can't Send Message to library @ hq"}},
      {"Options",
       {"To: LIBRARY @ HQ", "From: joe @ hq", "MCB-Options: NYNODDD", "Message-ID: 77"},
       {"  MCB-Options: NYNODDD", "  No Acknowledgement on Errors", "  Message-ID: 77"}},
  };
  for (const Case& c : cases) {
    MailTree tree;
    tree.InstallKitFiles();
    tree.QueueMessage("MSG00001", c.header, "");
    ProgramResult result = tree.RunGateway();
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(HasLine(result, line)) << c.name << ": " << line << "\n" << result.out;
    }
  }
}

TEST(GatewayRunTest, MessageWorkFile) {
  struct Case {
    const char* name;
    std::string text;
    std::string work;
    const char* line;  // reported, when not null
  };
  const Case cases[] = {
      {"FinalCrLf", "one\r\ntwo\r\n", "one\r\ntwo\r\n\r\n", nullptr},
      {"NoFinalCrLf", "one\r\ntwo", "one\r\ntwo\r\n", nullptr},
      {"DaVinciReply", "Dear\r\nAnswered by Da Vinci Assistant, away\r\nmore\r\n", "Dear\r\n",
       "Another Da Vinci Assistant user"},
      {"DaVinciDeleted", "x\r\nthe following message has been deleted.\r\n", "x\r\n",
       "Another Da Vinci `Message Deleted' message!"},
  };
  for (const Case& c : cases) {
    MailTree tree;
    Install(tree);
    tree.QueueMessage("MSG00001", kFromItself, c.text);
    ProgramResult result = tree.RunGateway();
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/MESSAGE.WRK"), c.work) << c.name;
    if (c.line != nullptr) {
      EXPECT_TRUE(HasLine(result, c.line)) << c.name;
    }
  }
}

TEST(GatewayRunTest, ErrorPathSetsTheMessageAsideAndLeavesTheRestQueued) {
  MailTree tree;
  Install(tree);
  tree.WriteGatewayFile("OUT/AAA", "SMF-70\r\nTo: LIBRARY @ HQ\r\nSubject: INDEX\r\n");
  tree.QueueMessage("BBB", kFromItself, "");
  ProgramResult result = tree.RunGateway();
  EXPECT_EQ(result.exitStatus, 0);
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("Error 13: ", 0), 0u) << result.out;
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/LIBRARY.ERR"),
            "12-21-1994    16:20:05      ERROR= 13     \r\n");
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), (std::vector<std::string>{"AAA.BAD", "BBB"}));
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/INHAND.DAT"));

  // The next run serves the rest and appends nothing to LIBRARY.ERR.
  ProgramResult next = tree.RunGateway();
  EXPECT_TRUE(HasLine(next, "Orvikon - 1 Message Processed on 12-21-1994 at 16:20:05"));
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), (std::vector<std::string>{"AAA.BAD", "BBB.BAD"}));
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/LIBRARY.ERR"),
            "12-21-1994    16:20:05      ERROR= 13     \r\n");
}

TEST(GatewayRunTest, ShortDirectoryTableIsLogged) {
  MailTree tree;
  Install(tree);
  testing::WriteHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"), std::string(100, 'x'));
  tree.QueueMessage("MSG00001", kFromItself, "");
  ProgramResult result = tree.RunGateway();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Lines(result.out).back().rfind("Error 13: ", 0), 0u) << result.out;
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/LIBRARY.ERR"),
            "12-21-1994    16:20:05      ERROR= 13     \r\n");
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG00001"});
}

TEST(GatewayRunTest, FullDiskWhileWritingMessageWork) {
  MailTree tree;
  Install(tree);
  tree.QueueMessage("AAA", {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: HELP"}, "text\r\n");
  tree.QueueMessage("BBB", kFromItself, "");
  // The run's writes: the message-in-hand record, then MESSAGE.WRK.
  ProgramResult result = tree.RunGateway({"ORVIK_FAULT=write:2:ENOSPC"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Lines(result.out).back().rfind("Error 39: ", 0), 0u) << result.out;
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/LIBRARY.ERR"),
            "12-21-1994    16:20:05      ERROR= 39     \r\n");
  // The request waits for a run with room on the disk.
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), (std::vector<std::string>{"AAA", "BBB"}));
  EXPECT_TRUE(tree.ListGatewayDirectory("IN").empty());
}

// A message on which the gateway dies (here: the process ends at once when
// it opens the message, keeping its writes or, as in a power cut, losing
// what was not yet durable) is set aside by the third run, which serves the
// rest of the queue.
class DeadlyMessageTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DeadlyMessageTest, MessageThatKillsTheGatewayIsSetAside) {
  const std::string what = GetParam();
  MailTree tree;
  Install(tree);
  tree.QueueMessage("AAA", {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: DEADLY"}, "x\r\n");
  tree.QueueMessage("BBB", kFromItself, "");
  tree.QueueMessage("CCC", kFromItself, "");

  // Find the file open that is the opening of AAA: the first one after
  // which a dead run leaves AAA noted as in hand.
  std::string fault;
  for (int n = 1; n <= 40 && fault.empty(); ++n) {
    std::string spec = "ORVIK_FAULT=open:" + std::to_string(n) + ":" + what;
    ProgramResult run = tree.RunGateway({spec});
    ASSERT_EQ(run.exitStatus, 99) << "the run ended without dying at open " << n;
    std::string record = tree.ReadGatewayFile("PUBLIC/INHAND.DAT");
    if (record == "AAA 1\r\n" && HasLine(run, "  Opening AAA")) fault = spec;
    // An empty record keeps the count of file opens the same in every try.
    testing::WriteHostFile(tree.GatewayPath("PUBLIC/INHAND.DAT"), "");
  }
  ASSERT_FALSE(fault.empty());
  tree.WriteGatewayFile("PUBLIC/INHAND.DAT", "AAA 1\r\n");  // the first death

  ProgramResult second = tree.RunGateway({fault});
  EXPECT_EQ(second.exitStatus, 99);
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/INHAND.DAT"), "AAA 2\r\n");
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), (std::vector<std::string>{"AAA", "BBB", "CCC"}));

  ProgramResult third = tree.RunGateway();
  EXPECT_EQ(third.exitStatus, 0) << third.err;
  EXPECT_TRUE(HasLine(third, "  Message AAA set aside: 2 runs ended while handling it"));
  EXPECT_FALSE(HasLine(third, "  Opening AAA"));
  EXPECT_TRUE(HasLine(third, "  Opening BBB"));
  EXPECT_TRUE(HasLine(third, "  Opening CCC"));
  EXPECT_TRUE(HasLine(third, "Orvikon - 3 Messages Processed on 12-21-1994 at 16:20:05"));
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/LIBRARY.ERR"),
            "12-21-1994    16:20:05      ERROR= 13     "
            "Message AAA set aside: 2 runs ended while handling it\r\n");
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"),
            (std::vector<std::string>{"AAA.BAD", "BBB.BAD", "CCC.BAD"}));
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/INHAND.DAT"));
}

// Not "crash": the record is made durable with the answers, not before each
// message. A power cut is no fault of the message in hand; a message that
// kills the gateway leaves the record in the page cache, which outlives it.
INSTANTIATE_TEST_SUITE_P(Deaths, DeadlyMessageTest, ::testing::Values("exit"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace orvik
