/*
 * Builds the catalogue text for one category from the lines of the library index.
 * WriteIndexListing opens the index, creates the listing and hands the lines one at a time to a
 * CatalogueWriter, which appends finished rows to a vector. The writer remembers the current
 * directory and section from earlier lines, so lines must be fed in file order. Entry sizes come
 * through a callback that can return only a number; its failures go into a Status beside it, which
 * the loop checks after each line.
 */
#include "gateway/requests/index_listing.h"

#include "common/dates.h"
#include "common/text.h"
#include "common/text_line_reader.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "gateway/requests/file_index.h"
#include "gateway/requests/library_files.h"

namespace orvik {
namespace {

constexpr std::string_view kSizeMask = "######,";
constexpr std::string_view kHeadingRule =
    "--------  --------  --------------------------------------------------------";
constexpr std::string_view kSeventeenBlanks = "                 ";

// The text of a category word "=NAME": NAME, trimmed, upper case.
std::string CategoryAfterEquals(std::string_view text) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::string();
  return UpperCase(Trim(text.substr(equals + 1)));
}

}  // namespace

// The halves added before the divisions do the rounding: 1536 bytes give (1536 + 512) / 1024 = 2,
// so 2k. A file of 100 bytes rounds to 0 kilobytes but still gets a text ending in "k"; only 0
// bytes leave the column empty.
std::string CatalogueSizeText(uint64_t bytes) {
  if (bytes == 0) return std::string();
  const uint64_t kilobytes = (bytes + 512) / 1024;
  if (kilobytes < 1000000) return FormatNumber(static_cast<double>(kilobytes), kSizeMask) + "k";
  // Counted again from the bytes, not from the kilobytes, so the value is rounded only once. The
  // switch comes at 1,000,000 kilobytes, which is 976.56 megabytes and prints as 977M.
  const uint64_t megabytes = (bytes + 512 * 1024) / (1024 * 1024);
  return FormatNumber(static_cast<double>(megabytes), kSizeMask) + "M";
}

// The cut to eight characters keeps to the DOS limit for a base name: REPORTS99X becomes
// REPORTS9.LST. Only the attachment is named this way; the file on disk is kCatalogueFile for
// every category.
std::string CatalogueAttachmentName(std::string_view category) {
  if (category.empty()) return std::string(kCatalogueFile);
  return std::string(category.substr(0, 8)) + ".LST";
}

std::string CatalogueTitleLine(std::string_view category, const DateTime& now) {
  const std::string title = category.empty() ? "     INDEX     " : "INDEX=" + std::string(category);
  std::string line = FormatDate(now);
  line.append(kSeventeenBlanks).append(title).append(kSeventeenBlanks).append(FormatTime(now));
  return line;
}

CatalogueWriter::CatalogueWriter(std::string category, std::string keywordHeading,
                                 std::string descriptionHeading, SizeFunction size)
    : category_(std::move(category)),
      keywordHeading_(std::move(keywordHeading)),
      descriptionHeading_(std::move(descriptionHeading)),
      size_(std::move(size)) {}

// Prints one text line if its category is shown. The section applies unless the text starts with
// its own category word, and that word is taken off before the columns are cut.
void CatalogueWriter::FeedText(std::string_view text, std::vector<std::string>* out) {
  std::string lineCategory = section_;
  std::string rest(text);
  // For " =SALES Prices" the word is "=SALES", the category SALES and the remaining text "Prices".
  // A word with nothing after it leaves an empty text, which still gives an empty row when shown.
  if (rest.size() >= 2 && rest[1] == '=') {
    // The first word names the category the text is printed for.
    const size_t wordStart = rest.find_first_not_of(' ');
    const size_t wordEnd = rest.find(' ', wordStart);
    const std::string word = rest.substr(wordStart, wordEnd - wordStart);
    lineCategory = CategoryAfterEquals(word);
    rest = wordEnd == std::string::npos ? std::string() : rest.substr(wordEnd + 1);
  }
  if (!Shown(lineCategory)) return;
  const size_t first = rest.find('|');
  if (first == std::string::npos) {
    out->push_back(rest);
    return;
  }
  std::string left = rest.substr(0, first);
  // The left column ends at its first "=", the right one at a second bar: "GUIDE=X | How to start
  // | MORE" gives GUIDE and "How to start", and the rest is dropped.
  const size_t equals = left.find('=');
  if (equals != std::string::npos) left.erase(equals);
  const size_t second = rest.find('|', first + 1);
  const std::string right =
      rest.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  out->push_back(PadRight(Trim(left), 20) + PadRight(Trim(right), 55));
}

void CatalogueWriter::Feed(std::string_view line, std::vector<std::string>* out) {
  switch (ClassifyIndexLine(line)) {
    case IndexLineKind::kComment:
    case IndexLineKind::kDisabled:
    case IndexLineKind::kHidden:
      return;
    // Directory and section lines print nothing; they set what later lines inherit. A section
    // named ALL also makes Shown accept the lines that follow, whatever the request's category.
    case IndexLineKind::kDirectory:
      directory_ = IndexDirectory(line);
      return;
    case IndexLineKind::kSection:
      section_ = IndexSection(line);
      return;
    case IndexLineKind::kText:
      FeedText(line.substr(1), out);
      return;
    // The bar stays in the text here, because FeedText needs it to find the columns; the left
    // column is empty if the line starts with it.
    case IndexLineKind::kBarText:
      FeedText(line, out);
      return;
    case IndexLineKind::kHeading: {
      const std::string rest(line.substr(1));
      const std::string lineCategory =
          rest.find('=') != std::string::npos ? CategoryAfterEquals(rest) : section_;
      if (!Shown(lineCategory)) return;
      out->push_back(PadRight(keywordHeading_, 10) + PadRight("    Size  ", 10) +
                     PadRight(descriptionHeading_, 55));
      out->push_back(std::string(kHeadingRule));
      return;
    }
    case IndexLineKind::kEntry:
      break;
  }
  const IndexEntryFields fields = SplitIndexEntry(line);
  const IndexKey key = ParseIndexKey(fields.key);
  // An entry without a bar has no category, so it shows only in the plain catalogue or below a
  // section ALL. With a bar, the category in its key wins over the section.
  const std::string lineCategory =
      !fields.hasBar ? std::string() : (!key.category.empty() ? key.category : section_);
  if (!Shown(lineCategory)) return;
  std::string sizeText;
  if (!fields.path.empty()) {
    // The directory is joined as it stands, and switches are cut at the first "/" so that the disk
    // is asked for a bare path: "DOCS\" and "A.TXT/IMPORT" give "DOCS\A.TXT". Entries that are not
    // shown have already returned and cost no disk search.
    std::string path = directory_ + fields.path;
    const size_t slash = path.find('/');
    if (slash != std::string::npos) path.erase(slash);
    path = Trim(path);
    if (!path.empty()) sizeText = CatalogueSizeText(size_(path));
  }
  out->push_back(PadRight(key.name, 10) + PadRight(sizeText, 10) +
                 PadRight(fields.description, 55));
}

Status WriteIndexListing(Gateway& gateway, const std::string& category,
                         const std::string& description, std::string* attachmentBaseName) {
  Dos& dos = *gateway.platform.dos;
  const GatewaySetup& setup = gateway.setup;
  const std::string indexPath = PublicFile(setup, kLibraryIndexFile);
  bool exists = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(indexPath, &exists));
  // Success without touching *attachmentBaseName; an unchanged name is how a caller can tell that
  // no listing was written.
  if (!exists) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  INDEX: " + description));

  TextFileReader reader;
  ORVIK_RETURN_IF_ERROR(reader.Open(dos, indexPath));
  DosFile listing;
  ORVIK_RETURN_IF_ERROR(dos.Create(PublicFile(setup, kCatalogueFile), &listing));
  *attachmentBaseName = CatalogueAttachmentName(category);
  ORVIK_RETURN_IF_ERROR(
      listing.WriteLine(CatalogueTitleLine(category, gateway.platform.clock->Now())));

  // A size the disk cannot tell is a failure of the run, not an empty column.
  Status sizeFailure;
  // The callback holds references to locals of this function, so the writer must not outlive them.
  // The first failure is kept, and later ones do not replace it.
  CatalogueWriter writer(category, setup.keywordHeading, setup.descriptionHeading,
                         [&dos, &setup, &sizeFailure](const std::string& path) {
                           uint64_t bytes = 0;
                           Status summed = TotalSizeOf(dos, LibraryPath(setup, path), &bytes);
                           if (!summed.ok() && sizeFailure.ok()) sizeFailure = summed;
                           return bytes;
                         });
  std::vector<std::string> lines;
  std::string pending;  // written in large pieces: a catalogue can have many thousand rows
  std::string line;
  bool end = false;
  for (;;) {
    ORVIK_RETURN_IF_ERROR(reader.ReadLine(&line, &end));
    if (end) break;
    lines.clear();
    writer.Feed(line, &lines);
    // Checked before the rows are added to pending, so a row whose size could not be found never
    // reaches the listing.
    ORVIK_RETURN_IF_ERROR(sizeFailure);
    for (const std::string& text : lines) pending += text + "\r\n";
    if (pending.size() >= 65536) {
      ORVIK_RETURN_IF_ERROR(listing.Write(pending));
      pending.clear();
    }
  }
  ORVIK_RETURN_IF_ERROR(reader.Close());
  // Writes what is left below the 65536-byte mark; without it the end of the catalogue would be
  // lost.
  ORVIK_RETURN_IF_ERROR(listing.Write(pending));
  return listing.Close();
}

}  // namespace orvik
