// The catalogue LIBRARY.LST that answers an INDEX request: a title line,
// then what the lines of LIBRARY.DAT show for the request's category (text
// lines, column headings, and one row per entry with its size).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/core/gateway.h"
#include "platform/clock.h"
#include "platform/status.h"

namespace orvik {

// The size column: empty for 0 bytes, else the kilobytes (rounded, 1.5 up)
// right-aligned in seven positions with commas, followed by "k". From a
// million kilobytes on, megabytes followed by "M", so the column keeps its width.
std::string CatalogueSizeText(uint64_t bytes);
// "LIBRARY.LST", or the first eight characters of the category + ".LST".
std::string CatalogueAttachmentName(std::string_view category);
// Date, the title ("     INDEX     " or "INDEX=" + category) and time, 17 blanks apart.
std::string CatalogueTitleLine(std::string_view category, const DateTime& now);

// Turns LIBRARY.DAT lines into catalogue lines, one line at a time.
class CatalogueWriter {
 public:
  // Total size in bytes of what an entry's path matches.
  using SizeFunction = std::function<uint64_t(const std::string& path)>;
  CatalogueWriter(std::string category, std::string keywordHeading, std::string descriptionHeading,
                  SizeFunction size);
  // Appends the catalogue lines (without line ends) that the index line gives.
  void Feed(std::string_view line, std::vector<std::string>* out);

 private:
  bool Shown(const std::string& lineCategory) const {
    return lineCategory == category_ || section_ == "ALL";
  }
  void FeedText(std::string_view text, std::vector<std::string>* out);

  std::string category_;
  std::string keywordHeading_;
  std::string descriptionHeading_;
  SizeFunction size_;
  std::string directory_;
  std::string section_;
};

// Writes PUBLIC\LIBRARY.LST for a catalogue request of `category` (empty for
// the plain catalogue) and sets *attachmentBaseName. Writes nothing when
// LIBRARY.DAT is missing.
Status WriteIndexListing(Gateway& gateway, const std::string& category,
                         const std::string& description, std::string* attachmentBaseName);

}  // namespace orvik
