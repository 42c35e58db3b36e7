/*
 * Checks reading lines from a DOS file block by block, from Start through repeated ReadLine calls
 * to the end flag. The fixture writes the bytes to a host file and opens it through a drive
 * mapping, and ReadAll collects the lines. Further tests cover the starting position, the state
 * left after Reset or the end, and a failing read.
 */
#include "common/text_line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using Lines = std::vector<std::string>;

// A drive F: on a temporary directory, and the file F:\TEXT.TXT on it.
class TextLineReaderTest : public ::testing::Test {
 protected:
  // Drives() uses tree_ while dos_ is still being built, which works only because tree_ is
  // declared first.
  TextLineReaderTest() : dos_(SystemFileSystem(Environment()), Drives()) {}

  DriveMap Drives() {
    DriveMap drives;
    drives.Set('F', tree_.root());
    return drives;
  }

  // Each call overwrites the same file. A test passes its own Dos to read through a different file
  // system.
  void OpenText(const std::string& bytes, DosFile* file, Dos* dos = nullptr) {
    testing::WriteHostFile(tree_.HostPath("TEXT.TXT"), bytes);
    Status status =
        (dos ? *dos : dos_).Open("F:\\TEXT.TXT", DosAccess::kRead, DosShare::kDenyNone, file);
    ASSERT_TRUE(status.ok()) << status.message();
  }

  // Every line up to the end flag; at most `limit` calls.
  Lines ReadAll(TextLineReader& reader, size_t limit = 100000) {
    Lines lines;
    std::string line;
    bool end = false;
    // The limit keeps a reader that never reports the end from looping for ever; the check on end
    // below then fails instead.
    for (size_t i = 0; i < limit; ++i) {
      Status status = reader.ReadLine(&line, &end);
      EXPECT_TRUE(status.ok()) << status.message();
      if (!status.ok() || end) break;
      lines.push_back(line);
    }
    EXPECT_TRUE(end);
    EXPECT_EQ(line, "");
    return lines;
  }

  Lines ReadFile(const std::string& bytes) {
    DosFile file;
    OpenText(bytes, &file);
    TextLineReader reader;
    reader.Start(&file);
    return ReadAll(reader);
  }

  testing::MailTree tree_;
  Dos dos_;
};

TEST_F(TextLineReaderTest, SplitsFiles) {
  const std::string before(4095, 'a');  // the line's CR LF straddles the first block's end
  // A line is cut at 4095 characters, so these 5000 come back as 4095 and 905.
  const std::string across(5000, 'b');  // a line running over a block boundary
  struct Case {
    const char* name;
    std::string bytes;
    Lines expected;
  } cases[] = {
      {"empty file: end at once", "", {}},
      {"ends with CR LF", "one\r\ntwo\r\n", {"one", "two", ""}},
      {"ends without CR LF", "one\r\ntwo", {"one", "two"}},
      {"CR CR", "a\r\r\nb\r\n", {"a\r", "b", ""}},
      {"final Ctrl-Z", "one\r\ntwo\x1a", {"one", "two"}},
      {"Ctrl-Z after CR LF", "one\r\n\x1a", {"one", ""}},
      {"CR LF across the block end", before + "\r\nnext\r\n", {before, "next", ""}},
      {"CR CR across the block end",
       std::string(4095, 'c') + "\r\r\nnext",
       {std::string(4095, 'c') + "\r", "next"}},
      {"long line cut, rest kept",
       "x\r\n" + across + "\r\nend",
       {"x", std::string(4095, 'b'), std::string(905, 'b'), "end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadFile(c.bytes), c.expected) << c.name;
}

TEST_F(TextLineReaderTest, ManyBlocksGiveEveryLine) {
  std::string bytes;
  Lines expected;
  // The changing number of dots shifts the line ends, so block boundaries fall at varying places
  // in the lines.
  for (int i = 0; i < 3000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(i % 17, '.');
    bytes += line + "\r\n";
    expected.push_back(line);
  }
  expected.push_back("");
  EXPECT_EQ(ReadFile(bytes), expected);
}

TEST_F(TextLineReaderTest, StartsAtTheFilesCurrentPosition) {
  DosFile file;
  OpenText("SMF-70\r\nTo: x\r\n\r\nbody\r\n", &file);
  // 17 bytes are the header with its empty line: 8 for "SMF-70", 7 for "To: x" and 2 more, line
  // ends included.
  char header[17];
  size_t got = 0;
  ASSERT_TRUE(file.Read(header, sizeof header, &got).ok());
  ASSERT_EQ(got, sizeof header);
  TextLineReader reader;
  reader.Start(&file);
  EXPECT_EQ(ReadAll(reader), (Lines{"body", ""}));

  // At the end of the file already: end at once.
  TextLineReader atEnd;
  // The first reader has used up the file, so its position is now at the end.
  atEnd.Start(&file);
  EXPECT_EQ(ReadAll(atEnd), Lines{});
}

TEST_F(TextLineReaderTest, ResetAndEndClearTheState) {
  TextLineReader reader;
  std::string line;
  bool end = false;
  {
    // The file goes out of scope right after the Reset, so the reader must not touch it again.
    DosFile first;
    OpenText("first\r\nleft over\r\n", &first);
    reader.Start(&first);
    ASSERT_TRUE(reader.ReadLine(&line, &end).ok());
    EXPECT_EQ(line, "first");
    reader.Reset();
  }
  // After a reset nothing of the first file is left, with or without a file.
  ASSERT_TRUE(reader.ReadLine(&line, &end).ok());
  // With no file started, ReadLine reports the end and not an error.
  EXPECT_TRUE(end);

  DosFile second;
  OpenText("second", &second);
  reader.Start(&second);
  EXPECT_EQ(ReadAll(reader), Lines{"second"});
  // Past the end the reader has forgotten the file.
  ASSERT_TRUE(reader.ReadLine(&line, &end).ok());
  EXPECT_TRUE(end);
  EXPECT_EQ(line, "");
}

TEST_F(TextLineReaderTest, ReadFailureIsReportedNotTakenForTheEnd) {
  // Declared before the faulty file system that is built on it, so that it is destroyed after it.
  std::unique_ptr<FileSystem> real = NewRealFileSystem();
  std::unique_ptr<FileSystem> faulty;
  ASSERT_TRUE(NewFaultFileSystem(real.get(), "read:2:EIO", &faulty).ok());
  Dos dos(*faulty, Drives());
  DosFile file;
  // The first line with its CR LF takes 4002 bytes, so a block of 4096 holds it and only 94 of the
  // 200 y.
  OpenText(std::string(4000, 'x') + "\r\n" + std::string(200, 'y') + "\r\n", &file, &dos);
  TextLineReader reader;
  reader.Start(&file);
  std::string line;
  bool end = false;
  ASSERT_TRUE(reader.ReadLine(&line, &end).ok());
  EXPECT_EQ(line, std::string(4000, 'x'));
  // The second line needs the second block, whose read fails.
  Status status = reader.ReadLine(&line, &end);
  EXPECT_FALSE(status.ok());
  // A caller that looked only at the end flag would otherwise take a damaged file for a short one.
  EXPECT_FALSE(end);
}

}  // namespace
}  // namespace orvik
