/*
 * Checks how a stream of bytes is cut into lines when it arrives in blocks of any size. Bytes go
 * in through Feed, Next is called until it has no more lines, and Finish tells that no bytes
 * follow, which releases the last line. The results must not depend on where the blocks end.
 */
#include "common/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik {
namespace {

using Lines = std::vector<std::string>;

// Feeds `input` in blocks of `blockSize` bytes, taking lines whenever the
// splitter has them, as the file reader does.
Lines Split(const std::string& input, size_t blockSize) {
  LineSplitter splitter;
  Lines lines;
  std::string line;
  size_t at = 0;
  if (input.empty()) splitter.Finish();
  while (!splitter.done()) {
    if (splitter.Next(&line)) {
      lines.push_back(line);
      continue;
    }
    // Next can reach the end without giving a line, as after a Finish, so done is asked again
    // before more is fed.
    if (splitter.done()) break;
    size_t n = std::min(blockSize, input.size() - at);
    splitter.Feed(std::string_view(input).substr(at, n));
    at += n;
    if (at == input.size()) splitter.Finish();
  }
  return lines;
}

struct Case {
  const char* name;
  std::string input;
  Lines expected;
};

// Stands before kCases because objects in one file are initialised in the order of their
// definition, and the table uses it.
const std::string kLong(LineSplitter::kMaxLineLength, 'x');

// In "a\r\r\r\nb" the first CR stays in the line, the second ends it and swallows the third, and
// the LF then ends an empty line before "b".
const Case kCases[] = {
    {"empty input: no line at all", "", {}},
    {"ends with CR LF: empty last line", "one\r\ntwo\r\n", {"one", "two", ""}},
    {"ends without CR LF: text is the last line", "one\r\ntwo", {"one", "two"}},
    {"CR CR keeps the first CR", "a\r\r\nb\r\n", {"a\r", "b", ""}},
    {"CR CR CR LF: the third CR is skipped", "a\r\r\r\nb", {"a\r", "", "b"}},
    {"character after CR skipped whatever it is", "a\rxb\r\n", {"a", "b", ""}},
    {"final Ctrl-Z dropped", "a\r\nb\x1a", {"a", "b"}},
    {"Ctrl-Z after final CR LF", "a\r\n\x1a", {"a", ""}},
    {"Ctrl-Z right after CR", "a\r\x1a", {"a", ""}},
    {"only Ctrl-Z", "\x1a", {""}},
    {"inner Ctrl-Z kept", "a\x1a\r\nb", {"a\x1a", "b"}},
    {"CR as last byte", "a\r", {"a", ""}},
    {"CR CR as last bytes", "a\r\r", {"a\r", ""}},
    {"empty lines", "\r\n\r\n", {"", "", ""}},
    {"LF-only text splits at LF", "one\ntwo\n", {"one", "two", ""}},
    {"bare LF in CR LF text ends a line", "a\nb\r\nc", {"a", "b", "c"}},
    {"line of the longest length whole", kLong + "\r\nz", {kLong, "z"}},
    {"longer line cut, nothing lost", kLong + "yy\r\nz", {kLong, "yy", "z"}},
    {"long last line cut", kLong + kLong + "q", {kLong, kLong, "q"}},
    {"long line then final Ctrl-Z", kLong + "\x1a", {kLong}},
    {"long line ending in CR CR", kLong + "\r\r\nz", {kLong + "\r", "z"}},
};

TEST(LineSplitterTest, LinesDoNotDependOnBlockSize) {
  for (const Case& c : kCases) {
    // The last size takes the whole input in one block and is at least 1 even for empty input.
    for (size_t blockSize :
         {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}, c.input.size() + 1}) {
      EXPECT_EQ(Split(c.input, blockSize), c.expected) << c.name << ", blocks of " << blockSize;
    }
  }
}

TEST(LineSplitterTest, EveryTwoWaySplitOfCrCases) {
  // Each place a block boundary can fall around CR, CR CR and Ctrl-Z.
  const std::string input = "ab\r\ncd\r\r\nef\r\x1a";
  const Lines expected = {"ab", "cd\r", "ef", ""};
  // The cut runs from 0 to the full length, so an empty block at either end must change nothing.
  for (size_t cut = 0; cut <= input.size(); ++cut) {
    LineSplitter splitter;
    Lines lines;
    std::string line;
    splitter.Feed(input.substr(0, cut));
    while (splitter.Next(&line)) lines.push_back(line);
    splitter.Feed(input.substr(cut));
    splitter.Finish();
    while (splitter.Next(&line)) lines.push_back(line);
    EXPECT_TRUE(splitter.done());
    EXPECT_EQ(lines, expected) << "cut at " << cut;
  }
}

TEST(LineSplitterTest, ResetStartsAfresh) {
  LineSplitter splitter;
  std::string line;
  splitter.Feed("half a li");
  // Without a line end or Finish, the text fed so far is not yet a line.
  EXPECT_FALSE(splitter.Next(&line));
  splitter.Reset();
  splitter.Feed("new\r\n");
  splitter.Finish();
  ASSERT_TRUE(splitter.Next(&line));
  EXPECT_EQ(line, "new");
  ASSERT_TRUE(splitter.Next(&line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(splitter.Next(&line));
  EXPECT_TRUE(splitter.done());
}

}  // namespace
}  // namespace orvik
