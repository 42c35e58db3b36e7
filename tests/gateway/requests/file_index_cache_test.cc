// LIBRARY.DAT held for the run: read once, read again when it was edited or
// replaced, failures returned, an index too large to hold read line by line,
// and a run whose later messages see the administrator's edit.
#include "gateway/requests/file_index_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/line_splitter.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/message_reader.h"
#include "gateway/requests/file_index.h"
#include "tests/gateway/requests/reader_lines.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/library_tree.h"

namespace orvik {
namespace {

using testing::GatewayHarness;
using testing::LibraryTree;
using testing::ReaderLines;

const std::vector<std::string> kIndex = {"; the index", "REPORT|Annual report|REPORT.TXT"};

class FileIndexCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_.SetUpLikeStartUp();
    testing::WriteTestTemplates(tree_);
    tree_.Public("REPORT.TXT", {"report line"});
    tree_.Public("LIBRARY.DAT", kIndex);
    ASSERT_TRUE(harness_.requests().ReadSettings(harness_.gateway()).ok());
  }

  std::string IndexDos() { return PublicFile(harness_.setup(), kLibraryIndexFile); }
  std::string IndexHost() { return tree_.GatewayPath("PUBLIC/LIBRARY.DAT"); }
  timespec ModifiedTime() {
    struct stat st {};
    EXPECT_EQ(stat(IndexHost().c_str(), &st), 0);
    return st.st_mtim;
  }
  void SetModifiedTime(const std::string& hostPath, timespec time) {
    const timespec times[2] = {time, time};
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0);
  }

  // The lines of the table the cache gives; empty when it fails.
  std::vector<std::string> Loaded(FileIndexCache& cache) {
    const FileIndexTable* table = nullptr;
    const Status loaded = cache.Load(harness_.dos(), IndexDos(), &table);
    EXPECT_TRUE(loaded.ok()) << loaded.message();
    std::vector<std::string> lines;
    if (table == nullptr) return lines;
    for (uint32_t i = 0; i < table->lineCount(); ++i) {
      std::string text;
      EXPECT_TRUE(table->ReadLine(i, &text).ok());
      lines.push_back(text);
    }
    return lines;
  }

  LibraryTree tree_;
  GatewayHarness harness_{tree_};
};

TEST_F(FileIndexCacheTest, ReadAgainOnlyWhenTheFileIsNoLongerTheOneRead) {
  const std::string same = "REPORT|Annual RePort|REPORT.TXT";  // as long as the line it replaces
  struct Case {
    const char* name;
    std::function<void()> change;
    int reads;
    std::string secondLine;
  } cases[] = {
      {"unchanged", [] {}, 1, kIndex[1]},
      {"edited in place, same size, newer time",
       [&] {
         const timespec before = ModifiedTime();
         tree_.Public("LIBRARY.DAT", {kIndex[0], same});
         SetModifiedTime(IndexHost(), {before.tv_sec + 1, before.tv_nsec});
       },
       2, same},
      {"edited in place, larger, same time",
       [&] {
         const timespec before = ModifiedTime();
         tree_.Public("LIBRARY.DAT", {kIndex[0], "REPORT|A longer report|REPORT.TXT"});
         SetModifiedTime(IndexHost(), before);
       },
       2, "REPORT|A longer report|REPORT.TXT"},
      {"replaced by another file of the same size and time",
       [&] {
         const timespec before = ModifiedTime();
         const std::string replacement = tree_.GatewayPath("PUBLIC/LIBRARY.NEW");
         tree_.Public("LIBRARY.NEW", {kIndex[0], same});
         SetModifiedTime(replacement, before);
         ASSERT_EQ(std::rename(replacement.c_str(), IndexHost().c_str()), 0);
       },
       2, same},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree_.Public("LIBRARY.DAT", kIndex);
    FileIndexCache cache;
    EXPECT_EQ(Loaded(cache), (std::vector<std::string>{kIndex[0], kIndex[1], ""}));
    c.change();
    const std::vector<std::string> lines = Loaded(cache);
    EXPECT_EQ(cache.reads(), c.reads);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], c.secondLine);
  }
}

TEST_F(FileIndexCacheTest, FailuresAreReturnedAndNothingIsKept) {
  FileIndexCache cache;
  ASSERT_EQ(Loaded(cache).size(), 3u);
  const FileIndexTable* table = nullptr;

  // A held table is not handed out when the file's status cannot be taken.
  harness_.InjectFaults("stat:1:EIO");
  EXPECT_EQ(cache.Load(harness_.dos(), IndexDos(), &table).code(), StatusCode::kIoError);
  EXPECT_EQ(table, nullptr);

  // A read that fails leaves no table behind: the next message reads again.
  harness_.InjectFaults("");
  tree_.Public("LIBRARY.DAT", {"REPORT|Edited|REPORT.TXT", "MORE|x|y"});
  harness_.InjectFaults("read:1:EIO");
  EXPECT_EQ(cache.Load(harness_.dos(), IndexDos(), &table).code(), StatusCode::kIoError);
  EXPECT_EQ(table, nullptr);
  harness_.InjectFaults("");
  EXPECT_EQ(Loaded(cache), (std::vector<std::string>{"REPORT|Edited|REPORT.TXT", "MORE|x|y", ""}));
  EXPECT_EQ(cache.reads(), 2);

  std::remove(IndexHost().c_str());
  EXPECT_TRUE(cache.Load(harness_.dos(), IndexDos(), &table).IsNotFound());
  EXPECT_EQ(table, nullptr);
  // A directory of that name cannot be read as the index.
  tree_.WriteGatewayFile("PUBLIC/LIBRARY.DAT/X", "");
  EXPECT_FALSE(cache.Load(harness_.dos(), IndexDos(), &table).ok());
  EXPECT_EQ(table, nullptr);
}

TEST_F(FileIndexCacheTest, AnIndexTooLargeToHoldIsReadLineByLine) {
  FileIndexCache small(10);
  const FileIndexTable* table = nullptr;
  ASSERT_TRUE(small.Load(harness_.dos(), IndexDos(), &table).ok());
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(small.reads(), 0);

  RequestTable requests;
  SplitKeywordList("REPORT ", &requests);
  ASSERT_TRUE(ResolveRequests(harness_.gateway(), small, &requests).ok());
  EXPECT_EQ(requests.entries[0].description, "Annual report");
  EXPECT_EQ(requests.entries[0].command, "REPORT.TXT");
  EXPECT_TRUE(harness_.Showed("    REPORT: Annual report"));
}

// A file larger than a block is split a block at a time, and the lines read
// back from it are the line reader's wherever a line end falls against a
// block's end: a CR LF, a CR CR or a bare CR cut apart, a long line cut for
// its length on either side, a Ctrl-Z that ends the file.
TEST_F(FileIndexCacheTest, AFileReadInBlocksHasTheReadersLines) {
  const size_t kBlock = FileIndexTable::kBlockBytes;
  std::vector<std::string> files;
  for (const char* end : {"\r\n", "\r\r", "\r\rX", "\r", "\n", "\r\r\n", "\n\n"}) {
    for (size_t before = 0; before <= 4; ++before) {
      std::string bytes;
      while (bytes.size() + 200 < kBlock) bytes += "K" + std::to_string(bytes.size()) + "|d|p\r\n";
      bytes += "LAST|d|" + std::string(kBlock - before - bytes.size() - 7, 'p') + end;
      bytes += "AFTER|d|p\r\n" + std::string(LineSplitter::kMaxLineLength + 10, 'q');
      files.push_back(bytes);
      files.push_back(bytes + "\r\n\x1a");
    }
  }
  const size_t patterned = files.size();  // each with a line named LAST
  std::mt19937 random(5);
  const std::string alphabet = "ab|\r\n ";
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    while (bytes.size() < 3 * kBlock) {
      const char c = alphabet[random() % alphabet.size()];
      bytes.append(random() % 50 == 0 ? 1000 + random() % 6000 : 1 + random() % 3, c);
    }
    if (round % 2 == 0) bytes += '\x1a';
    files.push_back(bytes);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    tree_.WriteGatewayFile("PUBLIC/LIBRARY.DAT", files[i]);
    FileIndexCache cache;
    ASSERT_EQ(Loaded(cache), ReaderLines(files[i], files[i].size() + 1));
    if (i < patterned) {
      const FileIndexTable* table = nullptr;
      ASSERT_TRUE(cache.Load(harness_.dos(), IndexDos(), &table).ok());
      std::vector<uint32_t> lines;
      ASSERT_TRUE(table->AppendLinesNamed("last", 0, &lines).ok());
      EXPECT_EQ(lines.size(), 1u);
    }
  }
}

// The handler of a run keeps the index from one message to the next, and a
// message after the administrator's edit is answered from the edited file.
TEST_F(FileIndexCacheTest, ARunAnswersFromTheIndexAsItIsNow) {
  struct Case {
    const char* name;
    bool keepSize;  // else the time is kept
  } cases[] = {{"same size, newer time", true}, {"larger, same time", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree_.Public("LIBRARY.DAT", kIndex);
    GatewayHarness harness(tree_);
    harness.SetUpLikeStartUp();
    ASSERT_TRUE(harness.requests().ReadSettings(harness.gateway()).ok());
    auto answer = [&](const std::string& name, const std::string& subject) {
      tree_.ClearAnswers();
      tree_.Request(name, "REPORT");
      Disposition disposition = Disposition::kSetAside;
      const Status processed =
          ProcessMessage(harness.gateway(), harness.requests(), name, &disposition);
      EXPECT_TRUE(processed.ok()) << processed.message();
      EXPECT_EQ(disposition, Disposition::kHandled);
      std::remove(tree_.GatewayPath("OUT/" + name).c_str());
      return !tree_.AnswerWithSubject(subject).empty();
    };
    EXPECT_TRUE(answer("MSG1", "REPORT: Annual report"));
    EXPECT_TRUE(answer("MSG2", "REPORT: Annual report"));

    const timespec before = ModifiedTime();
    if (c.keepSize) {
      tree_.Public("LIBRARY.DAT", {kIndex[0], "REPORT|Edited report|REPORT.TXT"});
      SetModifiedTime(IndexHost(), {before.tv_sec + 2, before.tv_nsec});
    } else {
      tree_.Public("LIBRARY.DAT", {kIndex[0], "REPORT|The edited report|REPORT.TXT"});
      SetModifiedTime(IndexHost(), before);
    }
    const std::string edited = c.keepSize ? "Edited report" : "The edited report";
    EXPECT_TRUE(answer("MSG3", "REPORT: " + edited));
    EXPECT_TRUE(answer("MSG4", "REPORT: " + edited));
  }
}

}  // namespace
}  // namespace orvik
