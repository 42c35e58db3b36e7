// LIBRARY.DAT, the hand-edited file index: the kinds of its lines, the
// fields of an entry line, and ResolveRequests, which gives the keyword
// requests of a message their commands and descriptions. The INDEX and HELP
// set-ups turn a request into a catalogue or help request.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "gateway/core/gateway.h"
#include "gateway/requests/request_table.h"
#include "platform/status.h"

namespace orvik {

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
IndexLineKind ClassifyIndexLine(std::string_view line);

// The three "|"-separated fields of an entry line. A line with one "|" has
// an empty description and path; a line without "|" has an empty key too.
struct IndexEntryFields {
  std::string key;          // trimmed, as written (own category and "^" included)
  std::string description;  // trimmed
  std::string path;         // leading blanks removed
  bool hasBar = false;
};
IndexEntryFields SplitIndexEntry(std::string_view line);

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

// What the set-ups need to know of the gateway.
struct SetUpContext {
  std::string displayName;
  std::string userHelpPath;  // gatewayDir PUBLIC\LIBRARY.HLP
};
SetUpContext MakeSetUpContext(const GatewaySetup& setup);
void IndexSetUp(const SetUpContext& context, RequestEntry* entry);
void HelpSetUp(const SetUpContext& context, RequestEntry* entry);
// The set-ups a request word starts while the list is parsed: HELP for a
// keyword beginning with HELP, INDEX for one beginning with INDEX.
void ApplyKeywordSetUps(const SetUpContext& context, RequestEntry* entry);

// Resolution over the lines of LIBRARY.DAT, one line at a time; `show`
// receives the status line of each match.
class RequestResolver {
 public:
  using ShowFunction = std::function<Status(const std::string&)>;
  RequestResolver(const SetUpContext& context, RequestTable* table, ShowFunction show);
  Status Feed(std::string_view line);

 private:
  SetUpContext context_;
  RequestTable* table_;
  ShowFunction show_;
  std::string directory_;
  std::string section_;  // "ALL" counts as none here
  std::vector<std::string> requestWords_;
};

// Runs the resolver over PUBLIC\LIBRARY.DAT.
Status ResolveRequests(Gateway& gateway, RequestTable* table);

}  // namespace orvik
