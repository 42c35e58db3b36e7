// RequestTable: the keyword requests of one message, at most 30, as the
// subject's words give them and the file index completes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

struct RequestEntry {
  std::string keyword;      // upper case; "/IMPORT" stays on until the index is consulted
  std::string category;     // the text after "=", upper case, trimmed
  std::string description;  // empty after resolution: an unmatched keyword
  std::string command;      // path, specification, command line, INDEX, help file, ...
  std::string word;         // the request word as written, upper case (for reports)
  // The sender asked for the text in the answer (keyword + "/IMPORT"); kept
  // so that a matching index line cannot lose it.
  bool importRequested = false;
  // LISTS: command names the catalogue file made for this entry alone.
  bool listCatalogue = false;
  std::string catalogueFile;  // the file made for LISTS (removed when unused)
};

struct RequestTable {
  static constexpr size_t kMaxEntries = 30;
  // A report names this many of the words after the 30th and counts the rest.
  static constexpr size_t kMaxReportedOverflow = 30;
  std::vector<RequestEntry> entries;
  std::vector<std::string> overflow;  // words after the 30th, answered as not found
  size_t overflowNotKept = 0;         // further words, only counted
};

// Splits a request list (upper-cased, words separated by blanks) into
// entries: keyword and category of each word. Words after the 30th go to
// `overflow`, as many as a report names; the rest are counted.
void SplitKeywordList(std::string_view list, RequestTable* table);

// Removes the entries without a description, in order, and returns their
// keywords (each followed by one blank), then the overflow words and
// "and N more words " for those only counted.
std::string WeedRequestTable(RequestTable* table);

}  // namespace orvik
