#include "gateway/requests/request_table.h"

#include <algorithm>

#include "common/text.h"

namespace orvik {

// One pass with an index over the list: a subject of millions of words
// costs time in proportion to its length.
void SplitKeywordList(std::string_view list, RequestTable* table) {
  size_t at = 0;
  for (;;) {
    while (at < list.size() && list[at] == ' ') ++at;
    if (at == list.size()) break;
    const size_t blank = std::min(list.find(' ', at), list.size());
    const std::string_view word = list.substr(at, blank - at);
    at = blank;
    if (table->entries.size() >= RequestTable::kMaxEntries) {
      if (table->overflow.size() < RequestTable::kMaxReportedOverflow) {
        table->overflow.push_back(UpperCase(word));
      } else {
        ++table->overflowNotKept;
      }
      continue;
    }
    RequestEntry entry;
    entry.word = UpperCase(word);
    entry.keyword = TrimRight(entry.word);
    const size_t equals = entry.keyword.find('=');
    if (equals != std::string::npos) {
      entry.category = UpperCase(Trim(entry.keyword.substr(equals + 1)));
      entry.keyword = TrimRight(entry.keyword.substr(0, equals));
    }
    entry.importRequested = entry.keyword.find("/IMPORT") != std::string::npos;
    table->entries.push_back(std::move(entry));
  }
}

std::string WeedRequestTable(RequestTable* table) {
  std::string unmatched;
  std::vector<RequestEntry> kept;
  for (RequestEntry& entry : table->entries) {
    if (!entry.description.empty()) {
      kept.push_back(std::move(entry));
      continue;
    }
    // A word such as "=X" has no keyword; it is reported as written.
    unmatched += (entry.keyword.empty() ? entry.word : entry.keyword) + " ";
  }
  table->entries = std::move(kept);
  for (const std::string& word : table->overflow) unmatched += word + " ";
  if (table->overflowNotKept > 0) {
    unmatched += "and " + std::to_string(table->overflowNotKept) + " more words ";
  }
  table->overflow.clear();
  table->overflowNotKept = 0;
  return unmatched;
}

}  // namespace orvik
