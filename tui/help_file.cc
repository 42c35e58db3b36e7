/*
 * Reads the help file whole into memory and turns it into pages in one pass over its lines.
 * ReadHelpFile collects the bytes for ParseHelpFile, which starts a page at each category line and
 * hands text lines to ParseTextLine; that strips the markup and records where each label lands in
 * the shown text. DropEmptyLinesAround finishes a page once its last line is in. A parse error
 * leaves the pages read so far in *help, so the status has to be looked at first.
 */
#include "tui/help_file.h"

namespace orvik {
namespace {

// A non-negative decimal number of at most five digits; -1 otherwise.
int ParseCategory(std::string_view digits) {
  // Five digits reach at most 99999, which an int holds; leading zeros count, so 000020 is
  // refused.
  if (digits.empty() || digits.size() > 5) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

Status LineError(int lineNumber, const std::string& what) {
  return Status::Corrupt("line " + std::to_string(lineNumber) + ": " + what);
}

// Turns one text line into what shows, collecting its references.
Status ParseTextLine(std::string_view raw, int lineNumber, int lineIndex, HelpPage* page,
                     std::string* shown) {
  size_t at = 0;
  if (raw.substr(0, 2) == "@@") at = 1;
  while (at < raw.size()) {
    char c = raw[at];
    if (c != '{') {
      shown->push_back(c == '\t' ? ' ' : c);
      ++at;
      continue;
    }
    if (raw.substr(at, 2) == "{{") {
      shown->push_back('{');
      at += 2;
      continue;
    }
    size_t bar = raw.find('|', at);
    size_t close = raw.find('}', at);
    // In "{a}b|2}" the brace closes before the bar, which is refused like a missing bar or brace.
    if (bar == std::string_view::npos || close == std::string_view::npos || close < bar) {
      return LineError(lineNumber, "a reference needs {label|category}");
    }
    int category = ParseCategory(raw.substr(bar + 1, close - bar - 1));
    if (category < 0) return LineError(lineNumber, "a reference's category is not a number");
    std::string_view label = raw.substr(at + 1, bar - at - 1);
    HelpReference reference;
    reference.line = lineIndex;
    // Columns count shown characters, not raw ones: in "See {{ {disk|7}" the label disk starts at
    // column 6.
    reference.column = static_cast<int>(shown->size());
    reference.length = static_cast<int>(label.size());
    reference.category = category;
    page->references.push_back(reference);
    shown->append(label);
    at = close + 1;
  }
  return Status::Ok();
}

void DropEmptyLinesAround(HelpPage* page) {
  while (!page->lines.empty() && page->lines.back().find_first_not_of(' ') == std::string::npos) {
    page->lines.pop_back();
  }
  size_t leading = 0;
  while (leading < page->lines.size() &&
         page->lines[leading].find_first_not_of(' ') == std::string::npos) {
    ++leading;
  }
  if (leading == 0) return;
  page->lines.erase(page->lines.begin(), page->lines.begin() + static_cast<long>(leading));
  for (HelpReference& reference : page->references) reference.line -= static_cast<int>(leading);
}

}  // namespace

Status ParseHelpFile(std::string_view text, HelpFile* help) {
  help->pages.clear();
  HelpPage* page = nullptr;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before comment lines are skipped, so that an error names the line by its place in
    // the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line[0] == ';') continue;
    if (!line.empty() && line[0] == '@' && line.substr(0, 2) != "@@") {
      size_t blank = line.find(' ');
      // For "@20 Title" blank is 3 and the number is the 2 characters after the "@"; without a
      // blank it runs to the end of the line.
      std::string_view number = line.substr(1, blank == std::string_view::npos ? blank : blank - 1);
      int category = ParseCategory(number);
      if (category < 0) return LineError(lineNumber, "\"@\" must be followed by a category number");
      if (FindHelpPage(*help, category) != nullptr) {
        return LineError(lineNumber, "category " + std::to_string(category) + " given twice");
      }
      // This must come before emplace_back, which may move the pages in memory and leave the
      // pointer dangling.
      if (page != nullptr) DropEmptyLinesAround(page);
      help->pages.emplace_back();
      page = &help->pages.back();
      page->category = category;
      if (blank != std::string_view::npos) page->title = std::string(line.substr(blank + 1));
      continue;
    }
    // Text before the first category belongs to no page.
    if (page == nullptr) continue;
    std::string shown;
    ORVIK_RETURN_IF_ERROR(
        ParseTextLine(line, lineNumber, static_cast<int>(page->lines.size()), page, &shown));
    page->lines.push_back(std::move(shown));
  }
  if (page != nullptr) DropEmptyLinesAround(page);
  return Status::Ok();
}

const HelpPage* FindHelpPage(const HelpFile& help, int category) {
  for (const HelpPage& page : help.pages) {
    if (page.category == category) return &page;
  }
  return nullptr;
}

Status ReadHelpFile(FileSystem& fs, const std::string& hostPath, HelpFile* help) {
  int fd = -1;
  ORVIK_RETURN_IF_ERROR(fs.Open(hostPath, kOpenRead, &fd).WithContext(hostPath));
  std::string text;
  char block[4096];
  Status status;
  for (;;) {
    size_t got = 0;
    status = fs.Read(fd, block, sizeof block, &got);
    if (!status.ok() || got == 0) break;
    text.append(block, got);
  }
  // The file is closed whether or not reading failed, and a read error is reported ahead of a
  // close error.
  Status closed = fs.Close(fd);
  ORVIK_RETURN_IF_ERROR(status.WithContext(hostPath));
  ORVIK_RETURN_IF_ERROR(closed.WithContext(hostPath));
  return ParseHelpFile(text, help).WithContext(hostPath);
}

}  // namespace orvik
