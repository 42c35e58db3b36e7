// mhs init end to end: the layout, the exact bytes of NETDIR.TAB and
// NETMGR.QUE, the refusal to overwrite, and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mhs/mhs_tree.h"

namespace orvik::testing {
namespace {

// Builds the expected 128-byte records in memory and compares them byte for byte with what mhs
// init leaves on an empty temporary drive. Put overwrites in place, so a record keeps its length
// as long as the text ends inside it. GatewayRecordBytes uses Put for the records that follow the
// host record in NETDIR.TAB. The fixture only makes the drive and runs nothing on it, so a test
// that needs a layout must run init first. Failure tests look at the exit status, the words on
// stderr and the table file.
void Put(std::string* record, size_t offset, const std::string& text) {
  record->replace(offset, text.size(), text);
}

// Bytes that are not put stay zero and so end and pad the text: an eight-letter name at 1 fills
// bytes 1 to 8 and leaves byte 9 zero before the text at 10. The name goes in again at 35.
std::string GatewayRecordBytes(const std::string& name) {
  std::string record(128, '\0');
  record[0] = 8;
  Put(&record, 1, name);
  Put(&record, 10, "Orvikon");
  Put(&record, 35, name);
  return record;
}

class MhsInitTest : public ::testing::Test {
 protected:
  MhsInitTest() : tree_(EmptyTreeOptions()) {}
  ProgramResult Mhs(const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv = {}) const {
    return tree_.Run("mhs", args, extraEnv);
  }
  std::string Mail(const std::string& relative) const { return tree_.MailPath(relative); }
  MailTree tree_;
};

TEST_F(MhsInitTest, WritesTheDirectoryTableQueueHeaderAndLayout) {
  ProgramResult result = Mhs({"init", "--host", "sales", "--description", "Sales Office", "--admin",
                              "boss", "--version", "b", "--gateway", "zeta", "--gateway", "LIBRARY",
                              "--gateway", "Alpha", "--user", "bob"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;

  std::string host(128, '\0');
  host[0] = 1;
  Put(&host, 2, "SALES");
  Put(&host, 21, "Sales Office");
  Put(&host, 46, "BOSS");
  host[117] = 'B';
  Put(&host, 118, "SALES");
  // The gateways were given as zeta, LIBRARY, Alpha, so this order shows that init upper-cases the
  // names and sorts them after the host record. Four records make 512 bytes.
  std::string expected = host + GatewayRecordBytes("ALPHA") + GatewayRecordBytes("LIBRARY") +
                         GatewayRecordBytes("ZETA");
  EXPECT_EQ(ReadHostFile(Mail("PUBLIC/NETDIR.TAB")), expected);

  std::string queue(128, '\0');
  queue[0] = 'B';
  queue[71] = 1;
  EXPECT_EQ(ReadHostFile(Mail("PUBLIC/NETMGR.QUE")), queue);
  // mhs run and mhs deliver report MHS busy while another process holds a lock on this file, and
  // the run test opens it without creating it, so init has to make it.
  EXPECT_TRUE(HostFileExists(Mail("PUBLIC/MAISER00.DAT")));

  for (const char* gateway : {"ALPHA", "LIBRARY", "ZETA"}) {
    EXPECT_EQ(ListHostDirectory(Mail(std::string("GATES/") + gateway)),
              (std::vector<std::string>{"IN", "IPARCEL", "OPARCEL", "OUT", "PUBLIC"}))
        << gateway;
  }
  // The administrator always gets a mailbox: the gateway forwards MHS error
  // reports to it, and a report for a missing mailbox would come straight back.
  EXPECT_EQ(ListHostDirectory(Mail("USERS")), (std::vector<std::string>{"BOB", "BOSS"}));
  EXPECT_EQ(ListHostDirectory(Mail("USERS/BOB")), std::vector<std::string>{"PARCEL"});
}

TEST_F(MhsInitTest, DefaultsAndFieldLimits) {
  ProgramResult result = Mhs({"init", "--description", "Twenty-four characters!!"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  std::string table = ReadHostFile(Mail("PUBLIC/NETDIR.TAB"));
  // With no gateway the table is the host record alone. The size is asserted because substr throws
  // when its start lies past the end of a shorter table.
  ASSERT_EQ(table.size(), 128u);
  // The longest description allowed fills bytes 21 to 44. The 25th byte compared, at 45, must
  // still be zero, since the administrator's name starts at 46.
  EXPECT_EQ(table.substr(21, 25), std::string("Twenty-four characters!!") + '\0');
  // The explicit length 9 keeps the padding in the expected string; built from the literal alone
  // it would stop at the first zero byte, after ADMIN.
  EXPECT_EQ(table.substr(46, 9), std::string("ADMIN\0\0\0\0", 9));
  EXPECT_EQ(table[117], 'F');
  EXPECT_EQ(table.substr(118, 9), std::string("HQ\0\0\0\0\0\0\0", 9));
  EXPECT_NE(result.out.find("F:\\MHS\\MAIL\\"), std::string::npos) << result.out;
}

TEST_F(MhsInitTest, MailWinsOverMvAndMissingDirectoriesAreMade) {
  // Lower case, forward slashes and a trailing slash are all accepted in MAIL, and the path maps
  // to POST/OFFICE on the drive.
  ProgramResult result = Mhs({"init"}, {"MAIL=f:/post/office/", "MV=F:\\ELSEWHERE"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_TRUE(HostFileExists(tree_.HostPath("POST/OFFICE/PUBLIC/NETDIR.TAB")));
  EXPECT_FALSE(HostFileExists(tree_.HostPath("ELSEWHERE")));
}

TEST_F(MhsInitTest, RefusesToReplaceTheTableUnlessForced) {
  ASSERT_EQ(Mhs({"init", "--host", "FIRST"}).exitStatus, 0);
  std::string first = ReadHostFile(Mail("PUBLIC/NETDIR.TAB"));

  ProgramResult again = Mhs({"init", "--host", "SECOND"});
  EXPECT_NE(again.exitStatus, 0);
  EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
  // A refusal must leave the old table byte for byte as it was, not merely present.
  EXPECT_EQ(ReadHostFile(Mail("PUBLIC/NETDIR.TAB")), first);

  ProgramResult forced = Mhs({"init", "--host", "SECOND", "--force"});
  ASSERT_EQ(forced.exitStatus, 0) << forced.err;
  // Six letters and the zero after them, compared at the host name's second place in the record.
  EXPECT_EQ(ReadHostFile(Mail("PUBLIC/NETDIR.TAB")).substr(118, 7), std::string("SECOND\0", 7));
}

TEST_F(MhsInitTest, BadInputFailsClearlyAndWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string complaint;
  };
  // The cases share one drive, which works only because none of them may write the table.
  // NINECHARS is one letter over the eight a name may have, and the long description is 25
  // characters. The gateway HQ clashes because HQ is the default host name.
  const std::vector<Case> cases = {
      {{"init", "--host", "NINECHARS"}, {}, "not an MHS name"},
      {{"init", "--user", "a.b"}, {}, "not an MHS name"},
      {{"init", "--gateway", "HQ"}, {}, "local host's name"},
      {{"init", "--version", "FG"}, {}, "one letter"},
      {{"init", "--version", "7"}, {}, "one letter"},
      {{"init", "--description", "twenty-five characters!!!"}, {}, "at most 24"},
      {{"init", "--hots", "X"}, {}, "unknown option --hots"},
      {{"init", "--host"}, {}, "needs a value"},
      {{"init", "extra"}, {}, "unexpected argument"},
      {{"init"}, {"MV="}, "MV is not set"},
      {{"init"}, {"MV=G:\\MHS"}, "not mapped"},
      {{"init"}, {"MV=MHS"}, "drive letter"},
      {{"init"}, {"ORVIK_DRIVES=F"}, "ORVIK_DRIVES"},
  };
  for (const Case& c : cases) {
    ProgramResult result = Mhs(c.args, c.env);
    EXPECT_NE(result.exitStatus, 0) << c.args.back();
    EXPECT_NE(result.err.find(c.complaint), std::string::npos)
        << c.args.back() << ": " << result.err;
    EXPECT_FALSE(HostFileExists(Mail("PUBLIC/NETDIR.TAB"))) << c.args.back();
  }
}

TEST_F(MhsInitTest, EveryCommandHasHelp) {
  for (const char* command : {"init", "send", "run", "deliver", "mailbox", "watch"}) {
    ProgramResult result = Mhs({command, "--help"});
    EXPECT_EQ(result.exitStatus, 0) << command;
    // rfind with position 0 can match only at the start, so this checks that the help begins with
    // the usage line.
    EXPECT_EQ(result.out.rfind(std::string("usage: mhs ") + command, 0), 0u) << result.out;
  }
  ProgramResult none = Mhs({});
  EXPECT_NE(none.exitStatus, 0);
  EXPECT_NE(none.err.find("usage: mhs"), std::string::npos);
  EXPECT_NE(Mhs({"wait"}).exitStatus, 0);
}

}  // namespace
}  // namespace orvik::testing
