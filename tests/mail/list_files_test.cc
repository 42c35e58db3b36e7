// The list files on a real DOS drive: names that name no list reach no
// path, the settings read whole and upgraded once, the subscribers file
// read, appended to and rewritten without losing a list, under locks that
// another program holding the file makes wait, and the history entries.
#include "mail/list_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mail/list_lines.h"
#include "tests/platform/dos_fixture.h"

namespace orvik {
namespace {

// The gateway directory as the program names it, ending in a backslash. The fixture's helpers
// reach the same place on the host as f/GATES/LIBRARY, so drive F is the tree's directory "f".
constexpr char kGatewayDir[] = "F:\\GATES\\LIBRARY\\";

// Each test starts with a gateway whose PUBLIC directory is empty. Files are laid down and read
// back on the host side, past the functions under test, so the expectations compare the bytes on
// the disk and not what the program reports about them.
class ListFilesTest : public testing::DosTest {
 protected:
  ListFilesTest() { tree_.Dir("f/GATES/LIBRARY/PUBLIC"); }

  void Public(const std::string& name, const std::string& bytes) const {
    tree_.File("f/GATES/LIBRARY/PUBLIC/" + name, bytes);
  }
  std::string ReadPublic(const std::string& name) const {
    return tree_.Read("f/GATES/LIBRARY/PUBLIC/" + name);
  }
  bool PublicExists(const std::string& name) const {
    return std::filesystem::exists(tree_.Path("f/GATES/LIBRARY/PUBLIC/" + name));
  }
  // Every entry below the drive, as relative paths.
  std::vector<std::string> Entries() const {
    // Taken before and after a refused call, two such listings show whether anything was created,
    // directories included.
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree_.Path("f"))) {
      all.push_back(std::filesystem::relative(entry.path(), tree_.Path("f")).string());
    }
    // A directory iterator gives entries in no particular order, so two listings compare equal
    // only when sorted.
    std::sort(all.begin(), all.end());
    return all;
  }
  // Writes the bytes to a file at the root of the tree and reads them back through a
  // ListLineReader until it reports the end.
  std::vector<std::string> Lines(const std::string& bytes) {
    tree_.File("lines", bytes);
    DosFile file;
    EXPECT_TRUE(NewDosFor("lines", &file).ok());
    ListLineReader reader;
    reader.Start(&file);
    std::vector<std::string> lines;
    for (;;) {
      std::string line;
      bool end = false;
      EXPECT_TRUE(reader.Next(&line, &end).ok());
      // The end is reported apart from the line, so an empty line in the middle of a file is kept
      // as a line and only the call that finds no more is dropped.
      if (end) break;
      lines.push_back(line);
    }
    return lines;
  }
  // Maps drive G to the root of the tree, above the directory that serves as F, so the scratch
  // file lies outside the gateway's files.
  Status NewDosFor(const std::string& relative, DosFile* file) {
    MapDrive('G', tree_.root());
    return dos_->Open("G:\\" + relative, DosAccess::kRead, DosShare::kDenyNone, file);
  }
};

// A name is checked before a path is built from it. The refused ones are empty, hold a dot, a
// blank, a path sign or a wildcard, are longer than eight characters, or are names such as OUT and
// PUBLIC. "oparcel" shows that case does not matter for those.
TEST_F(ListFilesTest, NamesThatNameNoList) {
  // Blanks around the name go and letters become capitals; a name with nothing left stands for the
  // list LIBRARY.
  EXPECT_EQ(NormalizeListName("  sales "), "SALES");
  EXPECT_EQ(NormalizeListName(""), "LIBRARY");
  EXPECT_EQ(NormalizeListName("   "), "LIBRARY");
  // "12345678" is the longest name accepted; "123456789" below has one character too many.
  for (const char* valid : {"SALES", "A", "LIBRARY", "12345678", "NEWS-94", "A_B"}) {
    EXPECT_TRUE(IsValidListName(valid)) << valid;
  }
  for (const char* invalid :
       {"",    "..",  ".",   "A.B",       "A\\B",      "A/B",     "C:X",
        "A*",  "A?",  "A B", "123456789", "..\\..\\X", "A:",      "A\"B",
        "A|B", "A<B", "OUT", "IN",        "PUBLIC",    "IPARCEL", "oparcel"}) {
    EXPECT_FALSE(IsValidListName(invalid)) << invalid;
    std::string path;
    EXPECT_EQ(ListFilePath(kGatewayDir, invalid, ListFile::kSubscribers, &path).code(),
              StatusCode::kInvalidArgument)
        << invalid;
    // A refused name leaves the caller's path empty, so no half-built path can be used by mistake.
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(HistoryFilePath(kGatewayDir, invalid, DateTime(), &path).ok()) << invalid;

    // The listing is taken anew for each name, so a failure points at the name that created
    // something.
    const std::vector<std::string> before = Entries();
    ListSettings list;
    // Reading an invalid list is no error: it succeeds with exists false and the name as given.
    // The calls that would change a file fail instead.
    ASSERT_TRUE(ReadListSettings(*dos_, kGatewayDir, invalid, 0, &list).ok()) << invalid;
    EXPECT_FALSE(list.exists);
    EXPECT_EQ(list.name, invalid);
    std::vector<std::string> removed;
    EXPECT_FALSE(RemoveSubscriber(*dos_, kGatewayDir, invalid, "pat @ sales", 0, &removed).ok());
    EXPECT_FALSE(AppendSubscriber(*dos_, kGatewayDir, invalid, "pat @ sales", 0).ok());
    EXPECT_FALSE(AppendHistoryEntry(*dos_, kGatewayDir, invalid, HistoryEntry()).ok());
    EXPECT_EQ(Entries(), before) << invalid << ": nothing is created";
  }
}

TEST_F(ListFilesTest, PathsOfAList) {
  std::string path;
  // The lower-case name gives the path in capitals, so both spellings reach one file.
  ASSERT_TRUE(ListFilePath(kGatewayDir, "sales", ListFile::kSettings, &path).ok());
  EXPECT_EQ(path, "F:\\GATES\\LIBRARY\\PUBLIC\\SALES.CFG");
  ASSERT_TRUE(ListFilePath(kGatewayDir, "SALES", ListFile::kRemovalWork, &path).ok());
  EXPECT_EQ(path, "F:\\GATES\\LIBRARY\\PUBLIC\\SALES.OSB");
  // Only year and month matter to the history file. March 1993 becomes 03-1993.MSG, the month
  // padded to two digits, in a directory named after the list beside PUBLIC and not inside it.
  DateTime march;
  march.year = 1993;
  march.month = 3;
  ASSERT_TRUE(HistoryFilePath(kGatewayDir, "SALES", march, &path).ok());
  EXPECT_EQ(path, "F:\\GATES\\LIBRARY\\SALES\\03-1993.MSG");
}

TEST_F(ListFilesTest, LinesEndAtCrLfLfOrALoneCr) {
  // Far longer than a usual address line, so a reader that cut or split lines at some fixed length
  // would fail here.
  const std::string longLine(10000, 'x');
  // A last line without a line end still counts, and a 0x1A byte ends the text: "a", CR, LF, 0x1A
  // gives the one line "a" and no second line. In the last two cases the CR is the last byte of a
  // block, so the reader must look at the next block before it knows whether an LF belongs to it,
  // and must keep the "z" when none does.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\rc\r", {"a", "b", "c"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\r\n\x1a", {"a"}},
      {"a\x1a", {"a"}},
      {longLine + "\r\n" + longLine, {longLine, longLine}},
      // A CR LF split by the reader's block boundary is one line end.
      {std::string(ListLineReader::kBlockSize - 1, 'y') + "\r\nz",
       {std::string(ListLineReader::kBlockSize - 1, 'y'), "z"}},
      {std::string(ListLineReader::kBlockSize - 1, 'y') + "\rz",
       {std::string(ListLineReader::kBlockSize - 1, 'y'), "z"}},
  };
  // The message shows the first 20 bytes only, as some cases are thousands of bytes long.
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.bytes.substr(0, 20);
}

TEST_F(ListFilesTest, SettingsAreTakenLineByLine) {
  // The expected settings follow the order of the lines in the file after the name and the exists
  // flag. Flags lose their blanks but keep their case, so " y" is read as "y". A limit is the
  // number at the start of its line: "  12.5 KB" gives 12.5 and "lots" gives 0. Lines that are
  // absent leave their fields empty or zero.
  struct Case {
    const char* name;
    std::string bytes;
    ListSettings expected;
  } cases[] = {
      {"seven lines",
       "Sales people\r\nann @ east\r\nN\r\n50\r\nY\r\nY\r\nN\r\n",
       {"SALES", true, "Sales people", "ann @ east", "N", 50, "Y", "Y", "N"}},
      // A comma or an empty line does not shift the later fields.
      {"comma and empty line",
       "Sales, Inc.\r\n\r\n y\r\n  12.5 KB\r\nn\r\ny\r\nx\r\n",
       {"SALES", true, "Sales, Inc.", "", "y", 12.5, "n", "y", "x"}},
      {"a limit that is no number",
       "D\r\nA\r\nN\r\nlots\r\nY\r\nY\r\nY\r\n",
       {"SALES", true, "D", "A", "N", 0, "Y", "Y", "Y"}},
      {"fewer than three lines",
       "Only a description\r\n",
       {"SALES", true, "Only a description", "", "", 0, "", "", ""}},
      {"an empty file", "", {"SALES", true, "", "", "", 0, "", "", ""}},
      {"CR-only lines", "D\rA\rN\r7\rY\rN\rY\r", {"SALES", true, "D", "A", "N", 7, "Y", "N", "Y"}},
  };
  for (const Case& c : cases) {
    Public("SALES.CFG", c.bytes);
    ListSettings list;
    ASSERT_TRUE(ReadListSettings(*dos_, kGatewayDir, "SALES", 0, &list).ok()) << c.name;
    EXPECT_EQ(list.exists, c.expected.exists) << c.name;
    EXPECT_EQ(list.description, c.expected.description) << c.name;
    EXPECT_EQ(list.administrator, c.expected.administrator) << c.name;
    EXPECT_EQ(list.approvalFlag, c.expected.approvalFlag) << c.name;
    EXPECT_EQ(list.sizeLimitKb, c.expected.sizeLimitKb) << c.name;
    EXPECT_EQ(list.historyFlag, c.expected.historyFlag) << c.name;
    EXPECT_EQ(list.repliesFlag, c.expected.repliesFlag) << c.name;
    EXPECT_EQ(list.distributionFlag, c.expected.distributionFlag) << c.name;
    // None of these files has exactly five lines, so reading must leave each of them byte for byte
    // as it was.
    EXPECT_EQ(ReadPublic("SALES.CFG"), c.bytes) << c.name << ": only a five-line file changes";
  }
  Public("EMPTYAPP.CFG", "D\r\nA\r\n\r\n50\r\nY\r\nY\r\nY\r\n");
  ListSettings list;
  ASSERT_TRUE(ReadListSettings(*dos_, kGatewayDir, "EMPTYAPP", 0, &list).ok());
  EXPECT_TRUE(NeedsApproval(list)) << "an empty approval line asks for approval";
  // The flag is compared without its blanks and without regard to case, so " n " means no.
  list.approvalFlag = " n ";
  EXPECT_FALSE(NeedsApproval(list));
}

// A file of five lines lacks the flags for replies and distribution; reading it adds both as "Y"
// and writes them to the file.
TEST_F(ListFilesTest, FiveLineSettingsAreUpgradedOnce) {
  for (const std::string& five :
       {std::string("D\r\nA\r\nN\r\n50\r\nY\r\n"), std::string("D\r\nA\r\nN\r\n50\r\nY")}) {
    // The second spelling ends without a line end. One must be written before the new lines, or
    // the fifth line would become "YY".
    Public("OLD.CFG", five);
    // The second reading finds seven lines and adds nothing; without that check the file would
    // grow each time it is read.
    for (int reading = 1; reading <= 2; ++reading) {
      ListSettings list;
      ASSERT_TRUE(ReadListSettings(*dos_, kGatewayDir, "OLD", 0, &list).ok());
      EXPECT_EQ(list.repliesFlag, "Y");
      EXPECT_EQ(list.distributionFlag, "Y");
      EXPECT_EQ(ReadPublic("OLD.CFG"), "D\r\nA\r\nN\r\n50\r\nY\r\nY\r\nY\r\n") << reading;
    }
  }
}

TEST_F(ListFilesTest, AMissingSubscribersFileIsCreatedEmpty) {
  Public("SALES.CFG", "D\r\nA\r\nN\r\n50\r\nY\r\nY\r\nY\r\n");
  ListSettings list;
  ASSERT_TRUE(ReadSettingsFile(*dos_, kGatewayDir, "SALES", &list).ok());
  EXPECT_TRUE(list.exists);
  // ReadSettingsFile only reads. The subscribers file is made by ReadListSettings, and only for a
  // list whose settings file exists.
  EXPECT_FALSE(PublicExists("SALES.SUB")) << "reading the settings alone changes nothing";
  ASSERT_TRUE(ReadListSettings(*dos_, kGatewayDir, "SALES", 0, &list).ok());
  EXPECT_TRUE(PublicExists("SALES.SUB"));
  EXPECT_EQ(ReadPublic("SALES.SUB"), "");

  ASSERT_TRUE(ReadListSettings(*dos_, kGatewayDir, "NONE", 0, &list).ok());
  EXPECT_FALSE(list.exists);
  EXPECT_FALSE(PublicExists("NONE.SUB")) << "a list without settings does not exist";
}

// The comparison drops the application part and the comment and ignores case, so the stored
// "ann.mail @ east" matches "ann.other @ east". User and host must both agree: "pat @ east" is no
// member. The blank lines in the file do no harm.
TEST_F(ListFilesTest, MembersByTheirComparisonForm) {
  Public("SALES.SUB", "PAT @ SALES\r\n\r\nann.mail @ east\r\n   \r\n");
  struct Case {
    const char* address;
    bool member;
  } cases[] = {{"pat @ sales", true},      {"Pat@Sales (Pat Smith)", true}, {"ann @ east", true},
               {"ann.other @ east", true}, {"bob @ east", false},           {"pat @ east", false}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that succeeds without setting it is
    // caught.
    bool member = !c.member;
    ASSERT_TRUE(IsSubscriber(*dos_, kGatewayDir, "SALES", c.address, 0, &member).ok());
    EXPECT_EQ(member, c.member) << c.address;
  }
}

// The new line must never run into the one before it. A lone CR already counts as a line end, so
// only the "ann @ east" that ends in nothing gets a CR LF first.
TEST_F(ListFilesTest, AppendWritesOneWholeLine) {
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {"", "pat @ sales\r\n"},
      {"ann @ east\r\n", "ann @ east\r\npat @ sales\r\n"},
      // The last line lacks its line end: the new line still stands alone.
      {"ann @ east", "ann @ east\r\npat @ sales\r\n"},
      {"ann @ east\r", "ann @ east\rpat @ sales\r\n"},
  };
  for (const Case& c : cases) {
    Public("SALES.SUB", c.before);
    // The address goes in as "pat@sales (Pat)" and is stored in its written form, "pat @ sales",
    // without the comment.
    ASSERT_TRUE(AppendSubscriber(*dos_, kGatewayDir, "SALES", "pat@sales (Pat)", 0).ok());
    EXPECT_EQ(ReadPublic("SALES.SUB"), c.after);
  }
}

// Every line that matches the address goes, not just the first, and the removed lines come back as
// they stood in the file. The kept lines are written in their written form with CR LF, so
// "bob@west" becomes "bob @ west". When nothing matches the file is not rewritten, and "bob@west"
// keeps its spelling.
TEST_F(ListFilesTest, RemovalKeepsTheOtherLinesInOrder) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;  // as before when nothing is removed
    std::vector<std::string> removed;
  } cases[] = {
      {"doubled address",
       "pat @ sales\r\nann @ east\r\nPAT.X @ SALES\r\nbob@west\r\n",
       "ann @ east\r\nbob @ west\r\n",
       {"pat @ sales", "PAT.X @ SALES"}},
      {"blank lines are not written back",
       "\r\npat @ sales\r\n  \r\nann @ east\r\n\r\n",
       "ann @ east\r\n",
       {"pat @ sales"}},
      {"CR-only lines lose no character",
       "ann @ east\rpat @ sales\rbob @ west\r",
       "ann @ east\r\nbob @ west\r\n",
       {"pat @ sales"}},
      {"not a member", "ann @ east\r\n\r\nbob@west", "ann @ east\r\n\r\nbob@west", {}},
      {"empty list", "", "", {}},
  };
  for (const Case& c : cases) {
    Public("SALES.SUB", c.before);
    std::vector<std::string> removed;
    ASSERT_TRUE(RemoveSubscriber(*dos_, kGatewayDir, "SALES", "Pat @ Sales", 0, &removed).ok())
        << c.name;
    EXPECT_EQ(removed, c.removed) << c.name;
    EXPECT_EQ(ReadPublic("SALES.SUB"), c.after) << c.name;
    // The removal works through the .OSB file beside the list, which must be gone afterwards
    // whether or not a line was removed.
    EXPECT_FALSE(PublicExists("SALES.OSB")) << c.name << ": no work file is left";
  }
}

TEST_F(ListFilesTest, LargeListsAreReadAndRewrittenWhole) {
  std::string list;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    const std::string line = "user" + std::to_string(i) + " @ host" + std::to_string(i % 7);
    list += line + "\r\n";
    if (i != 50000) expected += line + "\r\n";
  }
  // A line of over 10000 characters comes last, so it is also copied after the removed line and
  // must arrive uncut.
  list += std::string(10000, 'q') + " @ long\r\n";
  expected += std::string(10000, 'q') + " @ long\r\n";
  Public("BIG.SUB", list);
  std::vector<std::string> removed;
  ASSERT_TRUE(RemoveSubscriber(*dos_, kGatewayDir, "BIG", "user50000 @ host6", 0, &removed).ok());
  EXPECT_EQ(removed, std::vector<std::string>{"user50000 @ host6"});
  EXPECT_EQ(ReadPublic("BIG.SUB"), expected);
  bool member = false;
  ASSERT_TRUE(
      IsSubscriber(*dos_, kGatewayDir, "BIG", std::string(10000, 'q') + "@long", 0, &member).ok());
  EXPECT_TRUE(member);
}

// Another program's lock on the subscribers file (the administration
// program editing the list) makes every change and every reading wait; a
// lock held longer than the wait is kBusy, and the file stays as it was.
TEST_F(ListFilesTest, AHeldListIsBusy) {
  Public("SALES.SUB", "ann @ east\r\npat @ sales\r\n");
  const std::string host = tree_.Path("f/GATES/LIBRARY/PUBLIC/SALES.SUB");
  // An exclusive lock stops readers and writers; a shared one lets the reading through and still
  // stops both changes.
  for (int mode : {LOCK_EX, LOCK_SH}) {
    // A flock lock belongs to the open file and not to the process, so this descriptor conflicts
    // with the one the calls below open, although all run in one process.
    const int fd = ::open(host.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, mode), 0);
    std::vector<std::string> removed;
    EXPECT_EQ(RemoveSubscriber(*dos_, kGatewayDir, "SALES", "pat @ sales", 50, &removed).code(),
              StatusCode::kBusy);
    EXPECT_EQ(AppendSubscriber(*dos_, kGatewayDir, "SALES", "bob @ west", 50).code(),
              StatusCode::kBusy);
    bool member = false;
    const Status read = IsSubscriber(*dos_, kGatewayDir, "SALES", "pat @ sales", 50, &member);
    EXPECT_EQ(read.code(), mode == LOCK_EX ? StatusCode::kBusy : StatusCode::kOk);
    // A change that got no lock must have written nothing, neither to the list nor to a work file.
    EXPECT_EQ(ReadPublic("SALES.SUB"), "ann @ east\r\npat @ sales\r\n");
    EXPECT_FALSE(PublicExists("SALES.OSB"));
    ::close(fd);
  }
  // Released within the wait, the lock is had.
  const int fd = ::open(host.c_str(), O_RDWR);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Closing the only descriptor gives up the lock after about 100 milliseconds, well within the
  // wait of 5000 that the append allows.
  std::thread release([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(fd);
  });
  EXPECT_TRUE(AppendSubscriber(*dos_, kGatewayDir, "SALES", "bob @ west", 5000).ok());
  // The thread uses this function's descriptor, so it must have finished before the test returns.
  release.join();
  EXPECT_EQ(ReadPublic("SALES.SUB"), "ann @ east\r\npat @ sales\r\nbob @ west\r\n");
}

// A program that replaces the file while we wait for its lock leaves the
// old file locked: the lock granted is always on the file the name holds.
TEST_F(ListFilesTest, TheLockIsOnTheFileTheNameHolds) {
  // The two files hold different lines, so the result tells which of them the append went to.
  Public("SALES.SUB", "old @ list\r\n");
  Public("NEW.TMP", "new @ list\r\n");
  const std::string dir = tree_.Path("f/GATES/LIBRARY/PUBLIC/");
  const int fd = ::open((dir + "SALES.SUB").c_str(), O_RDWR);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  std::thread replace([fd, dir] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The rename comes before the close. The append is then granted the lock on a file that no
    // longer has the name, and must open the name again; a line written to the old file would
    // vanish with it.
    std::rename((dir + "NEW.TMP").c_str(), (dir + "SALES.SUB").c_str());
    ::close(fd);
  });
  ASSERT_TRUE(AppendSubscriber(*dos_, kGatewayDir, "SALES", "pat @ sales", 5000).ok());
  replace.join();
  EXPECT_EQ(ReadPublic("SALES.SUB"), "new @ list\r\npat @ sales\r\n");
}

// A number has a blank where a minus sign would stand, which is the gap after the bracket in "(
// 1234 bytes)".
TEST_F(ListFilesTest, NumbersAndAttachmentLines) {
  EXPECT_EQ(FormatListNumber(1234), " 1234");
  EXPECT_EQ(FormatListNumber(0), " 0");
  EXPECT_EQ(FormatListNumber(-5120), "-5120");
  EXPECT_EQ(FormatListNumber(51200), " 51200");
  EXPECT_EQ(FormatListNumber(12.5), " 12.5");
  // The limit counts units of 1024 bytes and the file must be smaller than it: 50 * 1024 = 51200,
  // so 51199 bytes pass and 51200 do not. A limit of 0 passes nothing, not even an empty file.
  EXPECT_TRUE(IsWithinSizeLimit(51199, 50));
  EXPECT_FALSE(IsWithinSizeLimit(51200, 50));
  EXPECT_FALSE(IsWithinSizeLimit(0, 0));
  EXPECT_EQ(AttachedFileLine("report.txt", AttachmentFate::kWithinLimit, 1234, 50),
            "Attached File: REPORT.TXT ( 1234 bytes)");
  EXPECT_EQ(AttachedFileLine("big.zip", AttachmentFate::kOverLimit, 51200, 50),
            "Attached File: BIG.ZIP  Exceeded the 51200 byte limit.");
  // The line names the limit and not the size of the file: 3 bytes against a limit of 0 print 0.
  EXPECT_EQ(AttachedFileLine("x", AttachmentFate::kOverLimit, 3, 0),
            "Attached File: X  Exceeded the 0 byte limit.");
  EXPECT_EQ(AttachedFileLine("attribs.bnd", AttachmentFate::kAttributeFile, 3, 50),
            "Attached File: ATTRIBS.BND  Not distributed!");
}

TEST_F(ListFilesTest, HistoryEntries) {
  Public("MESSAGE.WRK", "First line\r\nSecond line\r\n");
  HistoryEntry entry;
  // Day 1 is printed without padding, while hour and minute take two digits: 9 and 5 give 09:05.
  entry.when.year = 1994;
  entry.when.month = 12;
  entry.when.day = 1;
  entry.when.hour = 9;
  entry.when.minute = 5;
  entry.sender = "Pat Smith (pat @ sales)";
  entry.subject = "Prices";
  entry.attachedFileLine = "Attached File: P.TXT ( 10 bytes)";
  entry.textPath = "F:\\GATES\\LIBRARY\\PUBLIC\\MESSAGE.WRK";
  ASSERT_TRUE(AppendHistoryEntry(*dos_, kGatewayDir, "SALES", entry).ok())
      << "the history directory is made when missing";
  // The second entry has neither attachment nor text. It must leave out both parts without a blank
  // line in their place, and follow the first in the same monthly file.
  entry.attachedFileLine.clear();
  entry.textPath.clear();
  ASSERT_TRUE(AppendHistoryEntry(*dos_, kGatewayDir, "SALES", entry).ok());
  const std::string rule(76, '-');
  // The copied text is followed by one empty line before the next rule; an entry without text ends
  // at its own second rule.
  EXPECT_EQ(tree_.Read("f/GATES/LIBRARY/SALES/12-1994.MSG"),
            rule + "\r\nOn 1 Dec 1994 at 09:05, Pat Smith (pat @ sales) wrote:\r\n" +
                "Subject      : Prices\r\nAttached File: P.TXT ( 10 bytes)\r\n" + rule +
                "\r\nFirst line\r\nSecond line\r\n\r\n" + rule +
                "\r\nOn 1 Dec 1994 at 09:05, Pat Smith (pat @ sales) wrote:\r\n" +
                "Subject      : Prices\r\n" + rule + "\r\n");
}

}  // namespace
}  // namespace orvik
