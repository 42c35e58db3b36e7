// LIBRARY.DAT, the hand-edited file index: the kinds of its lines, the
// fields of an entry line, and ResolveRequests, which gives the keyword
// requests of a message their commands and descriptions. The INDEX and HELP
// set-ups turn a request into a catalogue or help request. A run reads the
// file once and resolves every later message over the table it keeps
// (file_index_cache.h), with the answers a reading of every line would give.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "gateway/core/gateway.h"
#include "gateway/requests/request_table.h"
#include "platform/status.h"

namespace orvik {

class FileIndexCache;
class FileIndexTable;

enum class IndexLineKind {
  kComment,    // ;
  kDisabled,   // /
  kDirectory,  // @
  kSection,    // =
  kHidden,     // ^ (an entry that is not listed)
  kText,       // :
  kBarText,    // |
  kHeading,    // !
  kEntry,      // anything else, the empty line included
};
// The kind a line's first character gives it.
constexpr IndexLineKind IndexLineKindOf(char first) {
  switch (first) {
    case ';':
      return IndexLineKind::kComment;
    case '/':
      return IndexLineKind::kDisabled;
    case '@':
      return IndexLineKind::kDirectory;
    case '=':
      return IndexLineKind::kSection;
    case '^':
      return IndexLineKind::kHidden;
    case ':':
      return IndexLineKind::kText;
    case '|':
      return IndexLineKind::kBarText;
    case '!':
      return IndexLineKind::kHeading;
    default:
      return IndexLineKind::kEntry;
  }
}
inline constexpr auto kIndexLineKinds = [] {
  std::array<IndexLineKind, 256> kinds{};
  for (int c = 0; c < 256; ++c) kinds[c] = IndexLineKindOf(static_cast<char>(c));
  return kinds;
}();
// Inline and by table: the index table classifies every line of the file.
inline IndexLineKind ClassifyIndexLine(std::string_view line) {
  if (line.empty()) return IndexLineKind::kEntry;
  return kIndexLineKinds[static_cast<unsigned char>(line[0])];
}

// The three "|"-separated fields of an entry line. A line with one "|" has
// an empty description and path; a line without "|" has an empty key too.
struct IndexEntryFields {
  std::string key;          // trimmed, as written (own category and "^" included)
  std::string description;  // trimmed
  std::string path;         // leading blanks removed
  bool hasBar = false;
};
IndexEntryFields SplitIndexEntry(std::string_view line);

// The name a line offers to the request words, in its own case and without
// copying: the text before its first "|", trimmed, without a leading "^" and
// without "=" and the category. Empty for a line without "|". Only a line
// whose name equals a word without regard to case can match that word.
std::string_view IndexKeyName(std::string_view line);

// A key "NAME=CATEGORY": the name (upper case, trimmed, without a leading
// "^") and its own category (upper case, trimmed; empty when none).
struct IndexKey {
  std::string name;
  std::string category;
};
IndexKey ParseIndexKey(std::string_view key);

// The new current directory of a "@" line (a "\" appended; empty clears).
std::string IndexDirectory(std::string_view line);
// The new current section of a "=" line (trimmed, upper case).
std::string IndexSection(std::string_view line);

// What the set-ups need to know of the gateway: views of strings that
// outlive the context (the setup's).
struct SetUpContext {
  std::string_view displayName;
  std::string_view userHelpPath;  // gatewayDir PUBLIC\LIBRARY.HLP
};
SetUpContext MakeSetUpContext(const GatewaySetup& setup);
void IndexSetUp(const SetUpContext& context, RequestEntry* entry);
void HelpSetUp(const SetUpContext& context, RequestEntry* entry);
// The set-ups a request word starts while the list is parsed: HELP for a
// keyword beginning with HELP, INDEX for one beginning with INDEX.
void ApplyKeywordSetUps(const SetUpContext& context, RequestEntry* entry);

// Resolution over the lines of LIBRARY.DAT; `show` receives the status line
// of each match.
class RequestResolver {
 public:
  using ShowFunction = std::function<Status(const std::string&)>;
  RequestResolver(SetUpContext context, RequestTable* table, ShowFunction show);
  // One line after the other, in the order of the file.
  Status Feed(std::string_view line);
  // The whole file from its table: only the lines that name a request word
  // are looked at, in file order, and the table gets what feeding every
  // line would give it. A set-up that changes a request word (INDEX or HELP
  // with "/IMPORT") makes the lines after the match be looked for again.
  Status FeedTable(const FileIndexTable& index);

 private:
  // Whether a line of this key name can answer a request word.
  bool IsWanted(std::string_view name) const;
  void EnterDirectory(std::string_view line);
  void EnterSection(std::string_view line);
  // A line, neither comment, disabled, directory nor section line, whose key
  // name equals a request word without regard to case. *wordChanged is set
  // when a match changed a request word.
  Status MatchEntry(std::string_view line, bool* wordChanged);

  SetUpContext context_;
  RequestTable* table_;
  ShowFunction show_;
  std::string directory_;
  std::string section_;  // "ALL" counts as none here
  std::vector<std::string> requestWords_;
};

// Runs the resolver over PUBLIC\LIBRARY.DAT, read through `index`, which
// keeps the file's table for the later messages of the run. An index that
// is absent (as Dos::Lookup tells it) resolves nothing; any other failure to
// find or read it is returned.
Status ResolveRequests(Gateway& gateway, FileIndexCache& index, RequestTable* table);

}  // namespace orvik
