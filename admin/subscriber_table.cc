/*
 * Turns address texts into one canonical form and keeps a list's subscribers in that form between
 * file and editor. Loading normalises each line, drops repeats, sorts, and keeps a second copy of
 * the result; saving compares the edited entries with that copy to find the deletions, then merges
 * into the lines the file holds at that moment. Everything that compares entries goes through the
 * same case folding, so the sets, the sort and the duplicate test agree.
 */
#include "admin/subscriber_table.h"

#include <algorithm>
#include <unordered_set>

#include "common/text.h"
#include "mail/list_files.h"

namespace orvik {
namespace {

constexpr std::string_view kDelimiters = " (.<@[{";
constexpr size_t kUserLength = 49;
constexpr size_t kApplicationLength = 19;
constexpr size_t kHostLength = 49;
constexpr size_t kRestLength = 199;
constexpr std::string_view kSeparator = " @ ";

// A cursor over the text that only moves forward. It holds a view, so the text must outlive it.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  void SkipBlanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Steps over the whole word but returns at most `most` characters, so the excess is dropped and
  // does not turn up in the next field. Empty when the cursor is on a delimiter or at the end.
  std::string Word(size_t most) {
    size_t start = at_;
    while (at_ < text_.size() && kDelimiters.find(text_[at_]) == std::string_view::npos) ++at_;
    return std::string(text_.substr(start, std::min(at_ - start, most)));
  }
  std::string Rest(size_t most) { return std::string(text_.substr(at_, most)); }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The host of a canonical entry: after " @ ", up to the next blank.
std::string_view HostOf(std::string_view entry) {
  size_t at = entry.find(kSeparator);
  if (at == std::string_view::npos) return {};
  std::string_view host = entry.substr(at + kSeparator.size());
  return host.substr(0, host.find(' '));
}

}  // namespace

// For example, "Ann . Mail@HQ (Sales)" gives user "Ann", application "Mail", host "HQ" and rest
// "(Sales)", joined as "Ann.Mail @ HQ (Sales)".
std::string NormalizeAddress(std::string_view text, const std::string& defaultHost) {
  Scanner scan(text);
  scan.SkipBlanks();
  std::string user = scan.Word(kUserLength);
  // A text that starts with a delimiter, such as "@HQ", has no user either.
  if (user.empty()) return "";
  std::string application;
  scan.SkipBlanks();
  if (scan.Take('.')) {
    scan.SkipBlanks();
    application = scan.Word(kApplicationLength);
  }
  std::string host;
  scan.SkipBlanks();
  // The host is looked for only right after the user or application. "Ann Smith@HQ" therefore gets
  // the default host, with "Smith@HQ" as its rest.
  if (scan.Take('@')) {
    scan.SkipBlanks();
    host = scan.Word(kHostLength);
  }
  scan.SkipBlanks();
  std::string rest = scan.Rest(kRestLength);
  if (host.empty()) host = defaultHost;

  std::string entry = user;
  if (!application.empty()) entry += "." + application;
  entry += kSeparator;
  entry += host;
  if (!rest.empty()) entry += " " + rest;
  return entry;
}

// Serves as the key of the sets in loading and saving, so it must treat two entries as equal
// exactly when SameEntry does.
std::string FoldedEntry(std::string_view entry) { return LowerCase(entry); }

bool SameEntry(std::string_view a, std::string_view b) { return EqualsIgnoreCase(a, b); }

bool HoldsEntry(const SubscriberTable& table, std::string_view entry) {
  return std::any_of(table.entries.begin(), table.entries.end(),
                     [entry](const std::string& held) { return SameEntry(held, entry); });
}

void SortSubscribers(std::vector<std::string>* entries) {
  // The folded texts are made once per entry, not at each comparison; `index` leads back to the
  // entry in its own spelling.
  struct Keyed {
    std::string host, text;
    size_t index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(entries->size());
  for (size_t i = 0; i < entries->size(); ++i) {
    const std::string& entry = (*entries)[i];
    keyed.push_back({FoldedEntry(HostOf(entry)), FoldedEntry(entry), i});
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.host != b.host) return a.host < b.host;
    return a.text < b.text;
  });
  std::vector<std::string> sorted;
  sorted.reserve(entries->size());
  // Each index occurs once, so no entry is moved from twice.
  for (const Keyed& k : keyed) sorted.push_back(std::move((*entries)[k.index]));
  *entries = std::move(sorted);
}

Status LoadSubscribers(Dos& dos, const std::string& gatewayDir, const std::string& name,
                       const std::string& defaultHost, SubscriberTable* table) {
  *table = SubscriberTable();
  std::unordered_set<std::string> seen;
  SubscriberReader reader;
  auto load = [&]() -> Status {
    ORVIK_RETURN_IF_ERROR(reader.Open(dos, gatewayDir, name, kSubscriberLockWaitMs));
    // The limit counts entries kept, not lines read. Lines beyond it never reach `loaded`, so a
    // save does not take them for deleted ones.
    while (table->entries.size() < kMaxSubscribers) {
      std::string line;
      bool end = false;
      ORVIK_RETURN_IF_ERROR(reader.Next(&line, &end));
      if (end) break;
      std::string entry = NormalizeAddress(line, defaultHost);
      // The insert both tests and records the key, so of several lines that differ only in case
      // the first one stays.
      if (!entry.empty() && seen.insert(FoldedEntry(entry)).second) {
        table->entries.push_back(std::move(entry));
      }
    }
    return reader.Close();
  };
  Status loaded = load();
  // Open, read and close errors all end here, and a partly filled table is thrown away so that it
  // cannot pass for the whole list.
  if (!loaded.ok()) {
    (void)reader.Close();
    *table = SubscriberTable();
    table->loadFailed = loaded.message();
    return loaded;
  }
  SortSubscribers(&table->entries);
  table->loaded = table->entries;
  return Status::Ok();
}

Status SaveSubscribers(Dos& dos, const std::string& gatewayDir, const std::string& name,
                       const std::string& defaultHost, SubscriberTable* table) {
  if (!table->loadFailed.empty()) {
    return Status::Error(StatusCode::kInvalidArgument, "not loaded: " + table->loadFailed);
  }
  std::unordered_set<std::string> now;
  for (const std::string& entry : table->entries) now.insert(FoldedEntry(entry));
  // Loaded entries that are gone now. With A and B loaded and A and C in the table, this holds B;
  // if the file meanwhile holds A, B and D, the save writes A, C and D. An entry deleted and then
  // added again is in `now`, so it is not counted as deleted.
  std::unordered_set<std::string> deleted;
  for (const std::string& entry : table->loaded) {
    std::string key = FoldedEntry(entry);
    if (!now.count(key)) deleted.insert(std::move(key));
  }
  std::vector<std::string> saved;
  auto edit = [&](std::vector<std::string>* lines) {
    std::unordered_set<std::string> kept;
    std::vector<std::string> result;
    auto keep = [&](std::string entry) {
      if (entry.empty()) return;
      std::string key = FoldedEntry(entry);
      if (deleted.count(key) || !kept.insert(key).second) return;
      result.push_back(std::move(entry));
    };
    // The file's lines go first, so where file and table differ only in case, the file's spelling
    // is kept.
    for (const std::string& line : *lines) keep(NormalizeAddress(line, defaultHost));
    for (const std::string& entry : table->entries) keep(entry);
    SortSubscribers(&result);
    *lines = result;
    saved = std::move(result);
  };
  ORVIK_RETURN_IF_ERROR(RewriteSubscribers(dos, gatewayDir, name, kSubscriberLockWaitMs, edit));
  // Both copies take the merged result, so entries others added show up in the table and the next
  // save compares with what was written.
  table->entries = saved;
  table->loaded = std::move(saved);
  return Status::Ok();
}

}  // namespace orvik
