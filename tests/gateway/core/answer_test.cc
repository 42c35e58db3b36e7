// Outgoing answers and attachment copies: unique names, nothing visible to
// MHS before it is complete, nothing left behind when writing fails or the
// program dies, and exact byte counts.
#include "gateway/core/answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gateway/core/stale_files.h"
#include "platform/dos_files.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::GatewayHarness;
using testing::MailTree;
using testing::VisibleDosNames;

// Names MHS would take: valid 8.3 names as the directory search shows them.
bool IsUniqueName(const std::string& name) {
  // Stricter than 8.3: exactly eight characters from 0-9 and A-Z, with no dot or extension.
  // REPORT.TXT fails on its length alone, and a lower-case name fails in the loop.
  if (name.size() != 8) return false;
  for (char c : name) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// Each test gets its own mail tree and a gateway set up as at start-up. In and InParcel return the
// raw directory listing, temporary files included, so tests pass it through VisibleDosNames when
// only the names MHS would see matter.
class AnswerTest : public ::testing::Test {
 protected:
  void SetUp() override { harness_.SetUpLikeStartUp(); }
  Gateway& gateway() { return harness_.gateway(); }
  std::vector<std::string> In() { return tree_.ListGatewayDirectory("IN"); }
  std::vector<std::string> InParcel() { return tree_.ListGatewayDirectory("IPARCEL"); }

  // Must stay declared before harness_, which is constructed from it: members are initialised in
  // order of declaration and destroyed in reverse.
  MailTree tree_;
  GatewayHarness harness_{tree_};
};

TEST_F(AnswerTest, AnswerAppearsInInOnlyWhenClosed) {
  Answer answer;
  ASSERT_TRUE(OpenAnswer(gateway(), &answer).ok());
  ASSERT_TRUE(answer.WriteLine("SMF-70").ok());
  ASSERT_TRUE(answer.WriteLine("To: joe @ hq").ok());
  // The answer's text is already being written, yet no name in IN is visible. The check goes
  // through VisibleDosNames because the raw listing may hold the temporary file.
  EXPECT_TRUE(VisibleDosNames(In()).empty());
  std::string name;
  ASSERT_TRUE(answer.Close(&name).ok());
  EXPECT_TRUE(IsUniqueName(name)) << name;
  // Closed, it waits under its temporary name for the run's commit.
  EXPECT_TRUE(VisibleDosNames(In()).empty());
  // The commit gives the closed file the name that Close returned. From here the raw listing must
  // hold exactly that name, so no temporary file may remain beside it.
  ASSERT_TRUE(harness_.PublishAnswers().ok());
  EXPECT_EQ(In(), std::vector<std::string>{name});
  // WriteLine takes its text without a line end and adds CR LF itself.
  EXPECT_EQ(tree_.ReadGatewayFile("IN/" + name), "SMF-70\r\nTo: joe @ hq\r\n");
}

TEST_F(AnswerTest, TwoAnswersGetTwoFiles) {
  std::string first, second;
  for (std::string* name : {&first, &second}) {
    Answer answer;
    ASSERT_TRUE(OpenAnswer(gateway(), &answer).ok());
    ASSERT_TRUE(answer.WriteLine("SMF-70").ok());
    ASSERT_TRUE(answer.Close(name).ok());
  }
  EXPECT_NE(first, second);
  // Nothing was published, so the two files counted in the raw listing are the closed answers
  // under their temporary names. Closing is what lets them outlive the Answer object, which is
  // destroyed at the end of each pass.
  EXPECT_EQ(In().size(), 2u);
}

TEST_F(AnswerTest, AbandonedAnswerLeavesNothing) {
  tree_.WriteGatewayFile("PUBLIC/LIBRARY.LST", "catalogue\r\n");
  {
    Answer answer;
    ASSERT_TRUE(OpenAnswer(gateway(), &answer).ok());
    UniqueCopy copy;
    // Passing the answer as the last argument ties the copy to it, so the copy is withdrawn if the
    // answer is never closed. Without that link the file in IPARCEL would have no mail pointing to
    // it.
    ASSERT_TRUE(CopyToUniqueFile(gateway(), tree_.GatewayDirDos() + "PUBLIC\\LIBRARY.LST",
                                 tree_.GatewayDirDos() + "IPARCEL", &copy, &answer)
                    .ok());
    // Made, but named only at the commit.
    EXPECT_TRUE(IsUniqueName(copy.copyName)) << copy.copyName;
    // The raw listing shows the one temporary file and the filtered listing shows none, although
    // copyName already holds the final name. That lets the answer's text mention the name before
    // the file carries it.
    EXPECT_EQ(InParcel().size(), 1u);
    EXPECT_TRUE(VisibleDosNames(InParcel()).empty());
    ASSERT_TRUE(answer.WriteLine("Attachment: " + copy.copyName).ok());
    // The answer goes out of scope unclosed, as on the error path or ESC.
  }
  // Publishing after the scope has ended shows that the destructor also took both files off the
  // list of things to commit. The raw listings must be empty, so not even a temporary file may
  // remain.
  ASSERT_TRUE(harness_.PublishAnswers().ok());
  EXPECT_TRUE(In().empty());
  EXPECT_TRUE(InParcel().empty());
}

TEST_F(AnswerTest, WriteFailuresPublishNothing) {
  struct Case {
    // Reads as operation, which call of it fails, and the error it fails with.
    const char* faults;
    StatusCode code;
  };
  const Case cases[] = {
      {"write:1:ENOSPC", StatusCode::kNoSpace},  // while writing the text
      {"close:1:EIO", StatusCode::kIoError},     // while closing it
      {"sync:1:EIO", StatusCode::kIoError},      // while the commit flushes it to disk
  };
  for (const Case& c : cases) {
    Answer answer;
    ASSERT_TRUE(OpenAnswer(gateway(), &answer).ok());
    // Set only after OpenAnswer has succeeded, so that the fault strikes the step under test and
    // not the opening.
    harness_.InjectFaults(c.faults);
    Status status = answer.WriteLine("SMF-70");
    // Each step runs only if the one before it succeeded, so status keeps the first failure
    // whichever step reports it. A write error that shows up only when buffered text is flushed at
    // Close is therefore accepted as well.
    if (status.ok()) status = answer.Close();
    if (status.ok()) status = harness_.PublishAnswers();
    // Faults are switched off before the checks, so that Abandon and the listing work on a healthy
    // file system and the next case starts without them.
    harness_.InjectFaults("");
    EXPECT_EQ(status.code(), c.code) << c.faults;
    // Called in each case, even when Close succeeded and it was the commit that failed, so Abandon
    // has to cope with an answer that is already closed.
    answer.Abandon();
    EXPECT_TRUE(VisibleDosNames(In()).empty()) << c.faults;
  }
}

TEST_F(AnswerTest, CopyFailuresLeaveIparcelEmpty) {
  // Large enough that the copy needs a second read and a second write, which the first two faults
  // depend on. A small file would be copied before the fault was reached.
  tree_.WriteGatewayFile("PUBLIC/BIG.DAT", std::string(200000, 'b'));
  for (const char* faults : {"write:2:ENOSPC", "read:2:EIO", "close:1:EIO"}) {
    harness_.InjectFaults(faults);
    UniqueCopy copy;
    Status status = CopyToUniqueFile(gateway(), tree_.GatewayDirDos() + "PUBLIC\\BIG.DAT",
                                     tree_.GatewayDirDos() + "IPARCEL", &copy);
    harness_.InjectFaults("");
    EXPECT_FALSE(status.ok()) << faults;
    // This copy belongs to no answer, so CopyToUniqueFile has to remove its own partial file. The
    // raw listing is checked, which means a leftover temporary file fails the test too.
    EXPECT_TRUE(InParcel().empty()) << faults;
  }
}

TEST_F(AnswerTest, DyingWhileWritingLeavesOnlyATemporaryThatStartUpRemoves) {
  // EXPECT_EXIT runs its block in a child process, and the parent sees only the exit code and the
  // files left on disk. The injected exit ends the child with 99, while the other ways out of the
  // block use 1, so a fault that never fires is noticed. _Exit runs no destructors, so the open
  // answer gets no chance to tidy up after itself.
  tree_.WriteGatewayFile("PUBLIC/BIG.DAT", std::string(300000, 'b'));
  EXPECT_EXIT(
      {
        Answer answer;
        if (!OpenAnswer(gateway(), &answer).ok()) std::_Exit(1);
        if (!answer.WriteLine("SMF-70").ok()) std::_Exit(1);
        harness_.InjectFaults("write:3:exit");  // in the middle of the copy
        UniqueCopy copy;
        (void)CopyToUniqueFile(gateway(), tree_.GatewayDirDos() + "PUBLIC\\BIG.DAT",
                               tree_.GatewayDirDos() + "IPARCEL", &copy, &answer);
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(99), "");
  EXPECT_TRUE(VisibleDosNames(In()).empty());
  EXPECT_TRUE(VisibleDosNames(InParcel()).empty());
  // Without this check the clean-up below could pass with nothing to remove.
  EXPECT_FALSE(In().empty());  // the answer's temporary file is still there
  ASSERT_TRUE(RemoveStaleFiles(gateway()).ok());
  EXPECT_TRUE(In().empty());
  EXPECT_TRUE(InParcel().empty());
}

TEST_F(AnswerTest, CopyToUniqueFileNamesAndCounts) {
  const std::string big(70000 + 3, 'x');  // over 64 KB, not a multiple of any block
  // Stored in mixed case and requested below in lower case, while sourceName must come back in
  // upper case.
  tree_.WriteGatewayFile("PUBLIC/Report.Txt", big);
  tree_.WriteGatewayFile("PUBLIC/EMPTY.TXT", "");

  const std::string parcels = tree_.GatewayDirDos() + "IPARCEL";
  UniqueCopy copy;
  ASSERT_TRUE(
      CopyToUniqueFile(gateway(), tree_.GatewayDirDos() + "PUBLIC\\report.txt", parcels, &copy)
          .ok());
  const std::string first = copy.copyName;
  EXPECT_EQ(copy.sourceName, "REPORT.TXT");
  EXPECT_TRUE(IsUniqueName(first)) << first;
  ASSERT_TRUE(harness_.PublishAnswers().ok());
  EXPECT_EQ(tree_.ReadGatewayFile("IPARCEL/" + first), big);
  EXPECT_TRUE(harness_.Showed("    COPY From: REPORT.TXT"));
  EXPECT_TRUE(harness_.Showed("    COPY To  : " + first));
  EXPECT_TRUE(harness_.Showed("  Copied Attachment  70003 Bytes"));

  // The target directory is given with a final backslash this time and without one above; both
  // forms must work. The same UniqueCopy is reused, so the first name was saved beforehand.
  ASSERT_TRUE(CopyToUniqueFile(gateway(), tree_.GatewayDirDos() + "PUBLIC\\REPORT.TXT",
                               parcels + "\\", &copy)
                  .ok());
  const std::string second = copy.copyName;
  EXPECT_NE(first, second);
  ASSERT_TRUE(harness_.PublishAnswers().ok());
  // Read again after the second commit: a second copy of the same source must not overwrite the
  // first.
  EXPECT_EQ(tree_.ReadGatewayFile("IPARCEL/" + first), big);

  ASSERT_TRUE(
      CopyToUniqueFile(gateway(), tree_.GatewayDirDos() + "PUBLIC\\EMPTY.TXT", parcels, &copy)
          .ok());
  const std::string empty = copy.copyName;
  ASSERT_TRUE(harness_.PublishAnswers().ok());
  EXPECT_EQ(tree_.ReadGatewayFile("IPARCEL/" + empty), "");
  EXPECT_TRUE(harness_.Showed("  Copied Attachment  0 Bytes"));

  // A missing source must fail without leaving a file. The raw listing therefore still holds
  // three: two copies of the report and the empty one.
  EXPECT_TRUE(
      CopyToUniqueFile(gateway(), tree_.GatewayDirDos() + "PUBLIC\\MISSING.TXT", parcels, &copy)
          .IsNotFound());
  EXPECT_EQ(InParcel().size(), 3u);
}

TEST_F(AnswerTest, CreateUniqueFileAndFileSizeOf) {
  std::string path;
  ASSERT_TRUE(CreateUniqueFile(gateway(), tree_.GatewayDirDos() + "IN", &path).ok());
  // rfind with position 0 can match only at the start, so this is a prefix test: the path is the
  // directory, one backslash and the name.
  ASSERT_EQ(path.rfind(tree_.GatewayDirDos() + "IN\\", 0), 0u) << path;
  EXPECT_TRUE(IsUniqueName(path.substr(path.rfind('\\') + 1)));
  // Read back without any commit, unlike an answer: this file carries its unique name at once and
  // starts empty.
  EXPECT_EQ(tree_.ReadGatewayFile("IN/" + path.substr(path.rfind('\\') + 1)), "");

  tree_.WriteGatewayFile("PUBLIC/B.TXT", "bbb");
  tree_.WriteGatewayFile("PUBLIC/A.TXT", "a");
  const std::string pub = tree_.GatewayDirDos() + "PUBLIC\\";
  EXPECT_EQ(FileSizeOf(gateway(), pub + "B.TXT"), 3u);
  // B.TXT was written first and has 3 bytes, so the result 1 shows that the first match does not
  // follow the order of writing.
  EXPECT_EQ(FileSizeOf(gateway(), pub + "?.TXT"), 1u);  // the first match: A.TXT
  EXPECT_EQ(FileSizeOf(gateway(), pub + "NONE.*"), 0u);
  // An unmapped drive gives 0, just like a pattern without a match, so a caller cannot tell either
  // from an empty file by the size alone.
  EXPECT_EQ(FileSizeOf(gateway(), "Q:\\UNMAPPED.TXT"), 0u);
}

}  // namespace
}  // namespace orvik
