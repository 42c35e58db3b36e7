// The in-memory file index: its lines are the line reader's, its key names
// find their lines, and resolution over it answers as reading every line does.
#include "gateway/requests/file_index_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/line_splitter.h"
#include "common/text.h"
#include "tests/gateway/requests/reader_lines.h"

namespace orvik {
namespace {

using testing::ReaderLines;

const SetUpContext kContext{"Orvikon", "F:\\GW\\PUBLIC\\LIBRARY.HLP"};

// The text of line i; empty when it cannot be read.
std::string LineOf(const FileIndexTable& index, uint32_t i) {
  std::string text;
  EXPECT_TRUE(index.ReadLine(i, &text).ok());
  return text;
}

// The lines from `from` on named `word`.
std::vector<uint32_t> LinesNamed(const FileIndexTable& index, std::string_view word,
                                 uint32_t from) {
  std::vector<uint32_t> lines;
  EXPECT_TRUE(index.AppendLinesNamed(word, from, &lines).ok());
  return lines;
}

std::vector<std::string> TableLines(const std::string& bytes) {
  FileIndexTable index;
  index.Build(bytes);
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < index.lineCount(); ++i) lines.push_back(LineOf(index, i));
  return lines;
}

TEST(FileIndexTableTest, LinesAreTheLineReaders) {
  const std::string longLine(LineSplitter::kMaxLineLength, 'x');
  const std::vector<std::string> cases = {
      "",
      "A",
      "A\r\n",
      "A\r\nB",
      "A\nB\n",
      "A\r\rB\r\nC",
      "A\r\r",
      "A\r",
      "A\rB",
      "\x1a",
      "A\r\n\x1a",
      "A\r\r\x1a",
      "A\x1a\r\nB",
      longLine,
      longLine + "y",
      longLine + "\r\nB",
      longLine + "yy\r\n",
      longLine + longLine + longLine + "\n",
      // Line ends on either side of the 64-byte blocks the table reads at a time.
      std::string(63, 'a') + "\r\nB",
      std::string(62, 'a') + "\r\r\r\nB",
      std::string(63, 'a') + "\r",
      std::string(64, 'a'),
      std::string(127, 'a') + "\n",
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(TableLines(bytes), ReaderLines(bytes, bytes.size() + 1)) << bytes;
  }
  // Random text of line ends, Ctrl-Z and long runs, against blocks of any size.
  std::mt19937 random(7);
  const std::string alphabet = "ab|\r\n\x1a ";
  for (int round = 0; round < 1000; ++round) {
    std::string bytes;
    const size_t pieces = random() % 40;
    for (size_t i = 0; i < pieces; ++i) {
      const char c = alphabet[random() % alphabet.size()];
      bytes.append(random() % 20 == 0 ? 1000 + random() % 5000 : 1 + random() % 3, c);
    }
    const size_t block = 1 + random() % 5000;
    ASSERT_EQ(TableLines(bytes), ReaderLines(bytes, block)) << round;
  }
}

TEST(FileIndexTableTest, KeyNamesFindTheirLinesInFileOrder) {
  FileIndexTable index;
  index.Build(
      "; REPORT|a comment|X\r\n"         // 0
      "/REPORT|disabled|X\r\n"           // 1
      "@F:\\LIB\r\n"                     // 2
      "REPORT|first|A.TXT\r\n"           // 3
      "=SALES\r\n"                       // 4
      "  ^report = sales |hidden|B\r\n"  // 5
      ":REPORT|a text line|C\r\n"        // 6
      "@\r\n"                            // 7
      "Report|last|D\r\n"                // 8
      "  |no name|E\r\n"                 // 9
      "=REPORT|a section|F\r\n"          // 10
      "REPORTS|another word|G");         // 11
  struct Case {
    const char* word;
    uint32_t from;
    std::vector<uint32_t> lines;
  } cases[] = {
      {"REPORT", 0, {3, 5, 8}}, {"report", 0, {3, 5, 8}}, {"REPORT", 4, {5, 8}},
      {"REPORT", 9, {}},        {":REPORT", 0, {6}},      {"", 0, {}},
      {"REPORTS", 0, {11}},     {"NOSUCH", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinesNamed(index, c.word, c.from), c.lines) << c.word << " from " << c.from;
  }
  EXPECT_EQ(index.Kind(5), IndexLineKind::kEntry);  // the blanks come before the "^"
  EXPECT_EQ(index.DirectoryLineBefore(2), FileIndexTable::kNone);
  EXPECT_EQ(index.DirectoryLineBefore(3), 2u);
  EXPECT_EQ(index.DirectoryLineBefore(8), 7u);
  EXPECT_EQ(index.SectionLineBefore(4), FileIndexTable::kNone);
  EXPECT_EQ(index.SectionLineBefore(11), 10u);
}

// The first "|" and "=" of a line are found in the same pass as its end:
// wherever they fall against the line's start, end or cut, a line is found by the name
// IndexKeyName gives it, and by no other.
TEST(FileIndexTableTest, LinesAreFoundByTheirKeyNameWhereverTheBarFalls) {
  const size_t kMax = LineSplitter::kMaxLineLength;
  std::vector<std::string> lines;
  for (size_t length = 0; length < 40; ++length) {
    for (const char* end : {"|d|p", "|", "", "|x|"}) {
      lines.push_back(std::string(length % 3, ' ') + "K" + std::string(length, 'a') +
                      std::string(length % 2, ' ') + end);
    }
    lines.push_back(" ^ =C" + std::string(length, 'b') + "|d|p");
    lines.push_back("E" + std::string(length, 'f') + " = CAT" + std::string(length, 'g') + "|d|p");
    lines.push_back("G" + std::string(length, 'h') + "|d=" + std::string(length, 'i') + "|p");
    lines.push_back(std::string(length, '=') + "H|d|p");
  }
  for (size_t before = kMax - 20; before <= kMax + 1; ++before) {
    lines.push_back("L" + std::string(before - 1, 'c') + "|d|p");
  }
  lines.push_back("M" + std::string(kMax - 1, 'e') + "M|d|p");
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  FileIndexTable index;
  index.Build(bytes);
  for (uint32_t i = 0; i < index.lineCount(); ++i) {
    const std::string text = LineOf(index, i);
    const std::string_view name = IndexKeyName(text);
    const std::vector<uint32_t> found = LinesNamed(index, name, 0);
    if (name.empty()) {
      EXPECT_TRUE(found.empty()) << text;
      continue;
    }
    EXPECT_NE(std::find(found.begin(), found.end(), i), found.end()) << text;
    for (uint32_t line : found) {
      EXPECT_TRUE(EqualsIgnoreCase(IndexKeyName(LineOf(index, line)), name)) << LineOf(index, line);
    }
  }
  // the cut piece has no "|"
  EXPECT_TRUE(LinesNamed(index, "M" + std::string(kMax - 1, 'e'), 0).empty());
  // the piece after the cut is a line of its own
  EXPECT_EQ(LinesNamed(index, "M", 0).size(), 1u);
}

// Names that differ only where the hash folds more than case ('@' and '`',
// '[' and '{') share a bucket, and each still finds only its own lines.
TEST(FileIndexTableTest, NamesSharingABucketAreToldApart) {
  FileIndexTable index;
  index.Build("A@|one|X\r\nA`|two|Y\r\na@|three|Z\r\nB[|four|V\r\nB{|five|W");
  struct Case {
    const char* word;
    std::vector<uint32_t> lines;
  } cases[] = {{"A@", {0, 2}}, {"a`", {1}}, {"B[", {3}}, {"b{", {4}}, {"A", {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(LinesNamed(index, c.word, 0), c.lines) << c.word;
  }
}

struct Resolved {
  std::vector<std::string> fields;  // keyword, category, description, command per entry
  std::vector<std::string> shown;
  bool operator==(const Resolved&) const = default;
};

Resolved Resolve(const std::string& bytes, const std::string& words, bool overTable) {
  RequestTable table;
  SplitKeywordList(words, &table);
  for (RequestEntry& entry : table.entries) ApplyKeywordSetUps(kContext, &entry);
  Resolved resolved;
  RequestResolver resolver(kContext, &table, [&resolved](const std::string& text) {
    resolved.shown.push_back(text);
    return Status::Ok();
  });
  FileIndexTable index;
  index.Build(bytes);
  if (overTable) {
    EXPECT_TRUE(resolver.FeedTable(index).ok());
  } else {
    for (uint32_t i = 0; i < index.lineCount(); ++i) {
      EXPECT_TRUE(resolver.Feed(LineOf(index, i)).ok());
    }
  }
  for (const RequestEntry& e : table.entries) {
    resolved.fields.insert(resolved.fields.end(),
                           {e.keyword, e.category, e.description, e.command});
  }
  return resolved;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A match whose set-up changes the request word makes later lines of the new
// word count, as they do when every line is read.
TEST(FileIndexTableTest, SetUpsThatChangeTheWordAnswerAsEveryLineRead) {
  struct Case {
    std::vector<std::string> lines;
    const char* words;
    std::vector<std::string> fields;
  } cases[] = {
      // No description: the HELP set-up renames the request HELP.
      {{"MANUAL||HELP", "HELP|Later help|F:\\H.TXT", "MANUAL|Never seen again|M.TXT"},
       "MANUAL ",
       {"HELP", "", "Later help", "F:\\H.TXT"}},
      // A word that becomes another word of the message: the lines of both count.
      {{"MANUAL||HELP", "HELP|Help line|F:\\H.TXT"},
       "MANUAL HELP ",
       {"HELP", "", "Help line", "F:\\H.TXT", "HELP", "", "Help line", "F:\\H.TXT"}},
      // The catalogue's category is taken from the path, and the next line
      // must be in that category to count.
      {{"CAT|Sales|INDEX=SALES", "CAT|Not sales|F:\\X.TXT", "=SALES", "CAT|Sales file|F:\\S.TXT"},
       "CAT ",
       {"CAT", "SALES", "Sales file", "F:\\S.TXT"}},
  };
  for (const Case& c : cases) {
    const Resolved fed = Resolve(Lines(c.lines), c.words, false);
    EXPECT_EQ(fed.fields, c.fields) << c.words;
    EXPECT_EQ(Resolve(Lines(c.lines), c.words, true), fed) << c.words;
  }
}

// Indexes and subjects made of the pieces every rule looks at, resolved both
// ways.
TEST(FileIndexTableTest, RandomIndexesAnswerAsEveryLineRead) {
  const std::vector<std::string> keys = {"A",     "b",    "^A",     " A = SALES ", "B=OTHER",
                                         "INDEX", "HELP", "INDEXA", "HELPB",       ":A",
                                         "!",     "",     "a"};
  const std::vector<std::string> paths = {
      "F:\\A.TXT", "a.txt /IMPORT", "INDEX",        "INDEX=SALES", "INDEX=OTHER/ZIP",
      "HELP",      "HELP /IMPORT",  "INDEX/IMPORT", "SUBSCRIBE:X", " B.TXT",
  };
  const std::vector<std::string> others = {"=SALES", "=ALL",    "= other ", "=",     "@F:\\LIB",
                                           "@",      "; A|x|y", "/A|x|y",   "NOBAR", ""};
  const std::vector<std::string> words = {"A",        "a",     "A=SALES",      "B",
                                          "B=OTHER",  "INDEX", "INDEX/IMPORT", "INDEX=SALES",
                                          "HELP",     "HELPB", "HELP/IMPORT",  "INDEXA/IMPORT",
                                          "A/IMPORT", ":A",    "LISTS",        "NONE"};
  std::mt19937 random(11);
  auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> lines;
    const size_t count = random() % 25;
    for (size_t i = 0; i < count; ++i) {
      if (random() % 3 == 0) {
        lines.push_back(pick(others));
      } else {
        const std::string description = random() % 4 == 0 ? "" : "D" + std::to_string(i);
        lines.push_back(pick(keys) + "|" + description + "|" + pick(paths));
      }
    }
    std::string subject;
    const size_t wordCount = 1 + random() % 4;
    for (size_t i = 0; i < wordCount; ++i) subject += pick(words) + " ";
    const std::string bytes = Lines(lines);
    ASSERT_EQ(Resolve(bytes, subject, true), Resolve(bytes, subject, false)) << subject << "\n"
                                                                             << bytes;
  }
}

}  // namespace
}  // namespace orvik
