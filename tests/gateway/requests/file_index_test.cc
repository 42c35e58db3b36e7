/*
 * Resolves request words against lists of index lines and compares the keyword, category,
 * description and command each word ends up with. ResolveBy splits the words, applies the set-ups
 * and then runs a RequestResolver in one of two ways: fed line by line, or over a FileIndexTable
 * built from the same lines as file bytes. Resolve takes the fed result as the reference and,
 * where a file can hold the lines, requires the table to give the same entries and the same shown
 * texts. Each call builds its own request table, so the cases share nothing but constants.
 */
#include "gateway/requests/file_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/line_splitter.h"
#include "gateway/requests/file_index_table.h"

namespace orvik {
namespace {

// The first string turns up in the set-up descriptions, as in "Library Files at Orvikon"; the
// second is the command a HELP request ends with.
const SetUpContext kContext{"Orvikon", "F:\\GW\\PUBLIC\\LIBRARY.HLP"};

struct Resolved {
  std::string keyword;
  std::string category;
  std::string description;
  std::string command;
};

bool operator==(const Resolved& a, const Resolved& b) {
  return a.keyword == b.keyword && a.category == b.category && a.description == b.description &&
         a.command == b.command;
}
// gtest finds this by argument-dependent lookup and prints the four fields when a comparison
// fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Resolved& r) {
  return out << "{" << r.keyword << "|" << r.category << "|" << r.description << "|" << r.command
             << "}";
}

// The lines as a file holds them, CR LF between them; false when a file
// cannot hold them as they are (line ends inside, too long, a final Ctrl-Z).
bool AsFile(const std::vector<std::string>& lines, std::string* bytes) {
  bytes->clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    // The table would cut a longer line into several and split one at an inner line end, so it
    // would see other lines than the feed does.
    if (lines[i].size() > LineSplitter::kMaxLineLength ||
        lines[i].find_first_of("\r\n") != std::string::npos) {
      return false;
    }
    // The line end goes in front of every line but the first: "A" and "B" give "A\r\nB", with
    // nothing after the last.
    if (i > 0) *bytes += "\r\n";
    *bytes += lines[i];
  }
  // An empty list is refused, but a list of one empty line passes with empty bytes; the empty()
  // test must come first because back() on an empty string is undefined.
  return !lines.empty() && (bytes->empty() || bytes->back() != '\x1a');
}

// Parses the words as the dispatch does and resolves them one way.
std::vector<Resolved> ResolveBy(const std::vector<std::string>& lines, const std::string& words,
                                bool overTable, std::vector<std::string>* shown) {
  RequestTable table;
  SplitKeywordList(words, &table);
  // The set-ups run before any index line is seen, which is how INDEX and HELP get a description
  // and command that a matching line can still replace.
  for (RequestEntry& entry : table.entries) ApplyKeywordSetUps(kContext, &entry);
  RequestResolver resolver(kContext, &table, [shown](const std::string& text) {
    shown->push_back(text);
    return Status::Ok();
  });
  if (overTable) {
    std::string bytes;
    EXPECT_TRUE(AsFile(lines, &bytes));
    FileIndexTable index;
    index.Build(bytes);
    EXPECT_TRUE(resolver.FeedTable(index).ok());
  } else {
    for (const std::string& line : lines) EXPECT_TRUE(resolver.Feed(line).ok());
  }
  std::vector<Resolved> result;
  // Entries stay in the order of the words, so tests can pick a result by the word's position.
  for (const RequestEntry& e : table.entries) {
    result.push_back({e.keyword, e.category, e.description, e.command});
  }
  return result;
}

// Resolves line by line; the lines a file can hold are resolved over their
// table too, which must give the same.
std::vector<Resolved> Resolve(const std::vector<std::string>& lines, const std::string& words,
                              std::vector<std::string>* shown = nullptr) {
  std::vector<std::string> fedShown;
  const std::vector<Resolved> result = ResolveBy(lines, words, false, &fedShown);
  std::string bytes;
  // A list that no file can hold is checked by feeding alone, without a failure.
  if (AsFile(lines, &bytes)) {
    std::vector<std::string> tableShown;
    EXPECT_EQ(ResolveBy(lines, words, true, &tableShown), result) << words;
    EXPECT_EQ(tableShown, fedShown) << words;
  }
  if (shown != nullptr) *shown = fedShown;
  return result;
}

// Order matters here: "@F:\LIB" supplies the directory for BARE until the lone "@", and each "="
// line sets the section for the entries after it, until the lone "=" ends it.
const std::vector<std::string> kIndex = {
    "; the file index",
    "PLAIN|Before any section|f:\\lib\\plain.txt",
    "/OFF|A disabled entry|F:\\LIB\\OFF.TXT",
    "^SECRET|Never listed|F:\\LIB\\SECRET.TXT",
    "@F:\\LIB",
    "BARE|A bare name|bare.txt",
    "@",
    "=SALES",
    "PRICES|Price list|F:\\SALES\\PRICES.TXT",
    "OWN=OTHER|Own category inside a section|F:\\SALES\\OWN.TXT",
    "=ALL",
    "COMMON|In every catalogue|F:\\LIB\\COMMON.TXT",
    "=",
    "TWICE|First|F:\\LIB\\ONE.TXT",
    "TWICE|Second|F:\\LIB\\TWO.TXT",
    "CAT|Catalogue of sales|INDEX=SALES",
    "MANUAL|The manual|HELP",
    "TEXT|As text|F:\\LIB\\TEXT.TXT /IMPORT",
};

// The name a line is found by: the field before the first bar, trimmed,
// without a leading caret and without what follows its first '='.
TEST(IndexKeyNameTest, TheKeyFieldTrimmedWithoutCaretAndCategory) {
  // Blanks go both before and after the caret, so " ^ KEY = 3 |x" gives KEY. One caret is dropped,
  // not two, and an "=" behind the bar has no effect.
  const struct {
    const char* line;
    const char* name;
  } cases[] = {
      {"KEY|Desc|F:\\A.TXT", "KEY"},
      {"  KEY  |x", "KEY"},
      {"^KEY|x", "KEY"},
      {" ^ KEY = 3 |x", "KEY"},
      {"A=B=C|x", "A"},
      {"=X|x", ""},
      {"^=X|x", ""},
      {"^|x", ""},
      {"|x", ""},
      {"   |x", ""},
      {"no bar at all", ""},
      {"K|a=b", "K"},
      {"KEY==|x", "KEY"},
      {"", ""},
      {"^^KEY|x", "^KEY"},
  };
  for (const auto& c : cases) EXPECT_EQ(IndexKeyName(c.line), c.name) << c.line;
}

TEST(ResolveRequestsTest, SectionsCategoriesAndEntryKinds) {
  struct Case {
    const char* words;
    Resolved expected;
  } cases[] = {
      {"plain ", {"PLAIN", "", "Before any section", "F:\\LIB\\PLAIN.TXT"}},
      {"PLAIN=SALES ", {"PLAIN", "SALES", "", ""}},
      {"OFF ", {"OFF", "", "", ""}},
      {"SECRET ", {"SECRET", "", "Never listed", "F:\\LIB\\SECRET.TXT"}},
      {"BARE ", {"BARE", "", "A bare name", "F:\\LIB\\BARE.TXT"}},
      {"PRICES ", {"PRICES", "", "", ""}},
      {"PRICES=SALES ", {"PRICES", "SALES", "Price list", "F:\\SALES\\PRICES.TXT"}},
      // The key's own category counts only outside a section.
      {"OWN=OTHER ", {"OWN", "OTHER", "", ""}},
      {"OWN=SALES ", {"OWN", "SALES", "Own category inside a section", "F:\\SALES\\OWN.TXT"}},
      // Section ALL is no section for resolution.
      {"COMMON ", {"COMMON", "", "In every catalogue", "F:\\LIB\\COMMON.TXT"}},
      {"COMMON=ALL ", {"COMMON", "ALL", "", ""}},
      {"TWICE ", {"TWICE", "", "Second", "F:\\LIB\\TWO.TXT"}},
      {"REPORT ", {"REPORT", "", "", ""}},
  };
  for (const Case& c : cases) {
    // A word that matches no line still yields its entry, with description and command empty, so
    // one result is expected in every case.
    const std::vector<Resolved> resolved = Resolve(kIndex, c.words);
    ASSERT_EQ(resolved.size(), 1u) << c.words;
    EXPECT_EQ(resolved[0], c.expected) << c.words;
  }
}

// A line whose path is INDEX=SALES hands its category to the request and leaves INDEX as the
// command.
TEST(ResolveRequestsTest, ImportIndexAndHelp) {
  struct Case {
    const char* words;
    Resolved expected;
  } cases[] = {
      {"TEXT ", {"TEXT", "", "As text", "F:\\LIB\\TEXT.TXT /IMPORT"}},
      {"PLAIN/IMPORT ", {"PLAIN", "", "Before any section", "F:\\LIB\\PLAIN.TXT /IMPORT"}},
      {"CAT ", {"CAT", "SALES", "Catalogue of sales", "INDEX"}},
      {"CAT/IMPORT ", {"CAT", "SALES", "Catalogue of sales", "INDEX/IMPORT /IMPORT"}},
      {"MANUAL ", {"MANUAL", "", "The manual", "F:\\GW\\PUBLIC\\LIBRARY.HLP"}},
      {"MANUAL/IMPORT ", {"MANUAL", "", "The manual", "F:\\GW\\PUBLIC\\LIBRARY.HLP /IMPORT"}},
      // Without a line of their own, INDEX and HELP come from the set-ups.
      {"INDEX ", {"INDEX", "", "Library Files at Orvikon", "INDEX"}},
      {"INDEX/IMPORT ", {"INDEX", "", "Library Files at Orvikon", "INDEX/IMPORT"}},
      {"INDEX=SALES ", {"INDEX", "SALES", "Library Files at Orvikon", "INDEX"}},
      {"INDEX=SALES/IMPORT ", {"INDEX", "SALES", "Library Files at Orvikon", "INDEX"}},
      {"HELPME ", {"HELP", "", "Help for Orvikon", "F:\\GW\\PUBLIC\\LIBRARY.HLP"}},
      {"HELP/IMPORT ", {"HELP", "", "Help for Orvikon", "F:\\GW\\PUBLIC\\LIBRARY.HLP /IMPORT"}},
  };
  for (const Case& c : cases) {
    const std::vector<Resolved> resolved = Resolve(kIndex, c.words);
    ASSERT_EQ(resolved.size(), 1u) << c.words;
    EXPECT_EQ(resolved[0], c.expected) << c.words;
  }
}

// The line's own path replaces the command from the set-ups, and the sender's switch is then added
// after a blank: "INDEX /IMPORT" here, against "INDEX/IMPORT" when no line matches.
TEST(ResolveRequestsTest, AnIndexLineForIndexKeepsTheSendersImport) {
  const std::vector<std::string> lines = {"INDEX|The catalogue|INDEX", "HELP|How to use it|HELP"};
  EXPECT_EQ(Resolve(lines, "INDEX/IMPORT HELP/IMPORT "),
            (std::vector<Resolved>{
                {"INDEX", "", "The catalogue", "INDEX /IMPORT"},
                {"HELP", "", "How to use it", "F:\\GW\\PUBLIC\\LIBRARY.HLP /IMPORT"}}));
}

TEST(ResolveRequestsTest, MalformedLinesMatchNothing) {
  const std::vector<std::string> lines = {
      "",
      "|",
      "||",
      "NOBAR",
      "ONE|only one bar",
      "  |blank key|F:\\X.TXT",
      "|under the description|F:\\Y.TXT",
      ":TEXT|a text line|F:\\Z.TXT",
      "LONG|" + std::string(10000, 'd') + "|F:\\LONG.TXT",
      "CTRLZ|desc|F:\\CZ.TXT\x1a",
  };
  std::vector<std::string> shown;
  // "=X" and "=" have no key, yet must not match the lines whose key is blank. The last line ends
  // in Ctrl-Z, so this list is resolved by feeding alone.
  const std::vector<Resolved> resolved = Resolve(lines, "NOBAR ONE =X = :TEXT LONG CTRLZ ", &shown);
  ASSERT_EQ(resolved.size(), 7u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(resolved[i].description, "") << resolved[i];
  // Text lines give keys that begin with ":", which a word can spell.
  EXPECT_EQ(resolved[4].description, "a text line");
  EXPECT_EQ(resolved[5].description, std::string(10000, 'd'));
  EXPECT_EQ(resolved[6].command, "F:\\CZ.TXT\x1a");
  EXPECT_EQ(shown.size(), 4u);  // ONE matched too, with an empty description
}

TEST(ResolveRequestsTest, EachMatchIsShown) {
  std::vector<std::string> shown;
  Resolve(kIndex, "TWICE PRICES=SALES ", &shown);
  // The order is that of the index lines, not of the words: PRICES stands before TWICE in the
  // index. Both TWICE lines are shown, though the second one's values are kept.
  EXPECT_EQ(shown, (std::vector<std::string>{"    PRICES: Price list", "    TWICE: First",
                                             "    TWICE: Second"}));
}

}  // namespace
}  // namespace orvik
