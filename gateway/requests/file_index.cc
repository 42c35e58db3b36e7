/*
 * Resolves the requests of a message against index lines of the form
 * "KEY=CATEGORY|description|path", giving each matched request its command and description.
 * Directory and section lines hold for the entries after them until the next of their kind.
 * RequestResolver takes the lines one by one through Feed or from a held table through FeedTable;
 * both pass entries to MatchEntry, which fills the requests. The resolver keeps one word per
 * request for comparing, and MatchEntry renews it because a match can change the keyword.
 * ResolveRequests picks the way by whether the index is held in memory.
 */
#include "gateway/requests/file_index.h"

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "common/text_line_reader.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "gateway/requests/file_index_cache.h"
#include "gateway/requests/file_index_table.h"
#include "gateway/requests/library_files.h"

namespace orvik {
namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The request word a line is compared with: the keyword without "/IMPORT".
std::string RequestWord(const std::string& keyword) {
  const size_t importSwitch = keyword.find("/IMPORT");
  if (importSwitch == std::string::npos) return keyword;
  return Trim(keyword.substr(0, importSwitch));
}

std::string_view TrimView(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Gives the name ParseIndexKey would, but without copying or changing case, for the quick test of
// many lines: "^REPORT=MISC|Sales|R.TXT" gives "REPORT". The result points into `line` and must
// not outlive it. A line without a bar gives an empty name, which IsWanted turns down.
std::string_view IndexKeyName(std::string_view line) {
  const size_t bar = line.find('|');
  if (bar == std::string_view::npos) return {};
  std::string_view key = TrimView(line.substr(0, bar));
  if (!key.empty() && key[0] == '^') key.remove_prefix(1);
  return TrimView(key.substr(0, key.find('=')));
}

IndexEntryFields SplitIndexEntry(std::string_view line) {
  IndexEntryFields fields;
  const size_t first = line.find('|');
  if (first == std::string_view::npos) return fields;
  fields.hasBar = true;
  fields.key = Trim(line.substr(0, first));
  const size_t second = line.find('|', first + 1);
  if (second == std::string_view::npos) return fields;
  fields.description = Trim(line.substr(first + 1, second - first - 1));
  fields.path = TrimLeft(line.substr(second + 1));
  return fields;
}

IndexKey ParseIndexKey(std::string_view key) {
  IndexKey result;
  std::string text = UpperCase(Trim(key));
  if (!text.empty() && text[0] == '^') text.erase(0, 1);
  const size_t equals = text.find('=');
  if (equals != std::string::npos) {
    result.category = Trim(text.substr(equals + 1));
    text.erase(equals);
  }
  result.name = Trim(text);
  return result;
}

// Drops the marker in the first column, so the line must not be empty. A bare marker gives an
// empty directory, and paths after it get no prefix; otherwise the closing backslash lets
// MatchEntry simply join the two.
std::string IndexDirectory(std::string_view line) {
  std::string directory = Trim(line.substr(1));
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  return directory;
}

std::string IndexSection(std::string_view line) { return UpperCase(Trim(line.substr(1))); }

SetUpContext MakeSetUpContext(const GatewaySetup& setup) {
  return SetUpContext{setup.displayName, UserHelpPath(setup)};
}

void IndexSetUp(const SetUpContext& context, RequestEntry* entry) {
  // Kept before it is replaced, since it can hold the category and the switch: for a keyword
  // without /IMPORT, "INDEX=MISC/IMPORT" leaves the command "INDEX/IMPORT" and, once the part from
  // the slash is cut, the category "MISC".
  const std::string previous = entry->command;
  entry->command = "INDEX";
  const size_t equals = previous.find('=');
  if (equals != std::string::npos) {
    entry->category = UpperCase(Trim(previous.substr(equals + 1)));
  }
  if (FindIgnoreCase(entry->keyword, "/IMPORT") != std::string::npos) {
    entry->command += "/IMPORT";
    if (StartsWithIgnoreCase(entry->keyword, "INDEX")) entry->keyword = "INDEX";
  }
  if (Contains(previous, "/IMPORT")) entry->command += "/IMPORT";
  const size_t slash = entry->category.find('/');
  if (slash != std::string::npos) entry->category = Trim(entry->category.substr(0, slash));
  if (entry->description.empty()) {
    entry->description = "Library Files at ";
    entry->description += context.displayName;
  }
}

void HelpSetUp(const SetUpContext& context, RequestEntry* entry) {
  entry->command = context.userHelpPath;
  // HELP/IMPORT puts the help text into the answer, as INDEX/IMPORT does
  // with the catalogue.
  const size_t importSwitch = FindIgnoreCase(entry->keyword, "/IMPORT");
  if (importSwitch != std::string::npos) {
    entry->command += " /IMPORT";
    entry->keyword = Trim(entry->keyword.substr(0, importSwitch));
  }
  // An empty description also renames the request to HELP, which changes the word later index
  // lines are compared with; MatchEntry looks out for this.
  if (entry->description.empty()) {
    entry->keyword = "HELP";
    entry->description = "Help for ";
    entry->description += context.displayName;
  }
}

void ApplyKeywordSetUps(const SetUpContext& context, RequestEntry* entry) {
  // A copy, because HelpSetUp can change the keyword between the two tests.
  const std::string keyword = entry->keyword;
  if (keyword.starts_with("HELP")) HelpSetUp(context, entry);
  if (keyword.starts_with("INDEX")) IndexSetUp(context, entry);
}

// requestWords_[i] belongs to table->entries[i], so the table must outlive the resolver and no
// entry may be added or removed while lines are fed.
RequestResolver::RequestResolver(SetUpContext context, RequestTable* table, ShowFunction show)
    : context_(std::move(context)), table_(table), show_(std::move(show)) {
  requestWords_.reserve(table_->entries.size());
  for (const RequestEntry& entry : table_->entries) {
    requestWords_.push_back(RequestWord(entry.keyword));
  }
}

void RequestResolver::EnterDirectory(std::string_view line) { directory_ = IndexDirectory(line); }

void RequestResolver::EnterSection(std::string_view line) {
  section_ = IndexSection(line);
  if (section_ == "ALL") section_.clear();
}

bool RequestResolver::IsWanted(std::string_view name) const {
  if (name.empty()) return false;  // an empty key matches no request
  for (const std::string& word : requestWords_) {
    if (EqualsIgnoreCase(word, name)) return true;
  }
  return false;
}

Status RequestResolver::Feed(std::string_view line) {
  switch (ClassifyIndexLine(line)) {
    case IndexLineKind::kComment:
    case IndexLineKind::kDisabled:
      return Status::Ok();
    case IndexLineKind::kDirectory:
      EnterDirectory(line);
      return Status::Ok();
    case IndexLineKind::kSection:
      EnterSection(line);
      return Status::Ok();
    default:
      break;
  }
  // Cheap test first: most lines match no request of the message.
  if (!IsWanted(IndexKeyName(line))) return Status::Ok();
  bool wordChanged = false;
  return MatchEntry(line, &wordChanged);
}

Status RequestResolver::FeedTable(const FileIndexTable& index) {
  std::vector<uint32_t> lines;
  std::string text, heldText;
  uint32_t from = 0;  // the lines before it are done
  bool wordChanged = true;
  while (wordChanged) {
    wordChanged = false;
    lines.clear();
    for (const std::string& word : requestWords_) index.AppendCandidateLines(word, from, &lines);
    // File order matters, as a later match overwrites an earlier one; two words can bring the same
    // line, which must be handled once.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (const uint32_t line : lines) {
      from = line + 1;
      // A line of another name in the same bucket is passed over, as Feed
      // passes it over.
      ORVIK_RETURN_IF_ERROR(index.ReadLine(line, &text));
      if (!IsWanted(IndexKeyName(text))) continue;
      // The headings between candidates were not read, so the ones in force are looked up for this
      // line.
      const uint32_t directory = index.DirectoryLineBefore(line);
      if (directory == FileIndexTable::kNone) {
        directory_.clear();
      } else {
        ORVIK_RETURN_IF_ERROR(index.ReadLine(directory, &heldText));
        EnterDirectory(heldText);
      }
      const uint32_t section = index.SectionLineBefore(line);
      if (section == FileIndexTable::kNone) {
        section_.clear();
      } else {
        ORVIK_RETURN_IF_ERROR(index.ReadLine(section, &heldText));
        EnterSection(heldText);
      }
      ORVIK_RETURN_IF_ERROR(MatchEntry(text, &wordChanged));
      // The words' lines are looked for again from the next line on.
      if (wordChanged) break;
    }
  }
  return Status::Ok();
}

Status RequestResolver::MatchEntry(std::string_view line, bool* wordChanged) {
  const IndexEntryFields fields = SplitIndexEntry(line);
  const IndexKey key = ParseIndexKey(fields.key);
  if (key.name.empty()) return Status::Ok();
  // A section, unless it was ALL, replaces the category written in the key.
  const std::string& category = section_.empty() ? key.category : section_;

  for (size_t i = 0; i < table_->entries.size(); ++i) {
    RequestEntry& entry = table_->entries[i];
    // key.name is upper case and this comparison minds case, unlike IsWanted. The loop goes on
    // after a match, so each request with this word and category is filled.
    if (requestWords_[i] != key.name || entry.category != category) continue;
    entry.command = UpperCase(Trim(directory_ + fields.path));
    ORVIK_RETURN_IF_ERROR(show_("    " + requestWords_[i] + ": " + fields.description));
    entry.description = fields.description;
    // HelpSetUp replaces the command, so the path's own /IMPORT has to be remembered and put back;
    // IndexSetUp carries it over itself.
    const bool pathImports = FindIgnoreCase(fields.path, "/IMPORT") != std::string::npos;
    if (StartsWithIgnoreCase(fields.path, "INDEX")) IndexSetUp(context_, &entry);
    if (StartsWithIgnoreCase(fields.path, "HELP")) {
      HelpSetUp(context_, &entry);
      if (pathImports) entry.command += " /IMPORT";
    }
    if (entry.keyword.find("/IMPORT") != std::string::npos) {
      entry.keyword = RequestWord(entry.keyword);
      entry.command += " /IMPORT";
    }
    if (entry.importRequested && !Contains(entry.command, "/IMPORT")) {
      entry.command += " /IMPORT";
    }
    // A matching line replaces the catalogue of discussion lists too.
    entry.listCatalogue = false;
    // The line "MANUAL||HELP" has no description, so HelpSetUp renames a MANUAL request to HELP;
    // from here on it matches HELP lines, and FeedTable must search again.
    std::string word = RequestWord(entry.keyword);
    if (word != requestWords_[i]) *wordChanged = true;
    requestWords_[i] = std::move(word);
  }
  return Status::Ok();
}

Status ResolveRequests(Gateway& gateway, FileIndexCache& index, RequestTable* table) {
  Dos& dos = *gateway.platform.dos;
  RequestResolver resolver(
      MakeSetUpContext(gateway.setup), table,
      [&gateway](const std::string& text) { return ShowStatus(gateway, text); });
  const std::string& path = LibraryIndexPath(gateway.setup);
  const FileIndexTable* lines = nullptr;
  bool found = false;
  ORVIK_RETURN_IF_ERROR(index.LoadIfPresent(dos, path, &lines, &found));
  // Without an index file the requests keep what they had.
  if (!found) return Status::Ok();
  if (lines != nullptr) return resolver.FeedTable(*lines);
  // Too large to be held: read line by line, for this message only.
  TextFileReader reader;
  ORVIK_RETURN_IF_ERROR(reader.Open(dos, path));
  std::string line;
  bool end = false;
  for (;;) {
    ORVIK_RETURN_IF_ERROR(reader.ReadLine(&line, &end));
    if (end) break;
    ORVIK_RETURN_IF_ERROR(resolver.Feed(line));
  }
  return reader.Close();
}

}  // namespace orvik
