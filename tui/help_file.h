// The help file of the windowing kit: texts by category number, read when
// the help key is pressed. The format is ours and is documented at the top
// of kit/ORVIKADM.HLP:
//
//   ; a comment line (a ';' in the first column), anywhere in the file
//   @20 Title of the page
//   text lines of category 20, shown as they stand, up to the next "@" line;
//   {a label|22} is a reference: "a label" shown as a link to category 22
//
// Lines may end in CR LF or LF; a tab shows as one blank; empty lines
// around a page's text are dropped. "@@" at the start of a text line stands
// for a line that begins with one "@", "{{" for a "{" that starts no
// reference. A category line without a number, a number given twice and a
// reference without "|", a number or its "}" make the file corrupt, so a
// mistyped file is found by its test rather than shown wrong.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace orvik {

// A label within a page's text.
struct HelpReference {
  int line = 0;    // index into HelpPage::lines
  int column = 0;  // where the label starts in that line
  int length = 0;
  int category = 0;
};

struct HelpPage {
  int category = 0;
  std::string title;
  std::vector<std::string> lines;         // as shown: references replaced by their labels
  std::vector<HelpReference> references;  // in reading order
};

struct HelpFile {
  std::vector<HelpPage> pages;  // in file order
};

// kCorrupt naming the line ("line 12: ...") for a malformed file.
Status ParseHelpFile(std::string_view text, HelpFile* help);
// The page of a category; null when the file has none.
const HelpPage* FindHelpPage(const HelpFile& help, int category);
// Reads and parses the help file at a host path.
Status ReadHelpFile(FileSystem& fs, const std::string& hostPath, HelpFile* help);

}  // namespace orvik
