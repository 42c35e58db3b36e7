#include "gateway/requests/request_table.h"

#include "common/text.h"

namespace orvik {

void SplitKeywordList(std::string_view list, RequestTable* table) {
  std::string rest = TrimLeft(list);
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    const std::string word = rest.substr(0, blank);
    rest = blank == std::string::npos ? std::string() : TrimLeft(rest.substr(blank));
    if (table->entries.size() >= RequestTable::kMaxEntries) {
      table->overflow.push_back(UpperCase(word));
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
  table->overflow.clear();
  return unmatched;
}

}  // namespace orvik
