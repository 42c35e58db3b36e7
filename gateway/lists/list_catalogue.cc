/*
 * Writes a table of the discussion lists, one row for each settings file that describes an
 * existing list open without approval. The names come from a search of the public directory and
 * are gathered first; each list's settings are then read in turn, and the finished table is
 * written in one piece.
 */
#include "gateway/lists/list_catalogue.h"

#include <vector>

#include "common/text.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "mail/list_files.h"
#include "platform/dos_files.h"

namespace orvik {
namespace {

// The limit applies to the files found, before their settings are read, so lists left out of the
// table later also count towards it.
constexpr size_t kMaxCatalogued = 300;
constexpr size_t kNameWidth = 10;
constexpr size_t kDescriptionWidth = 40;
constexpr size_t kAdministratorWidth = 20;

std::string Row(const std::string& name, const std::string& description,
                const std::string& administrator) {
  return PadRight(name, kNameWidth) + PadRight(description, kDescriptionWidth) +
         PadRight(administrator, kAdministratorWidth);
}

}  // namespace

Status WriteListCatalogue(Gateway& gateway, const std::string& outputPath) {
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Checking for Valid Discussion Lists"));
  Dos& dos = *gateway.platform.dos;
  std::vector<DosDirEntry> found;
  Status searched = dos.Search(PublicDirectory(gateway.setup) + "*.CFG",
                               kAttrHidden | kAttrSystem | kAttrReadOnly, &found);
  // Finding no file is a normal result and leads to the "Sorry" line; other failures return before
  // the output file is created.
  if (!searched.IsNotFound()) ORVIK_RETURN_IF_ERROR(searched);
  std::vector<std::string> names;
  for (const DosDirEntry& entry : found) {
    if ((entry.attributes & kAttrDirectory) != 0) continue;
    if (names.size() == kMaxCatalogued) break;
    // NEWS.CFG becomes NEWS; a name without a dot is kept whole.
    names.push_back(UpperCase(entry.name.substr(0, entry.name.find('.'))));
  }

  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.Create(outputPath, &file));
  if (names.empty()) {
    ORVIK_RETURN_IF_ERROR(file.WriteLine("Sorry, but we have no discussion lists on this host."));
    return file.Close();
  }
  // The rules are 8 and 38 dashes in columns of 10 and 40, which leaves two blanks before the next
  // column. These heading lines remain even if every list is skipped below.
  std::string text = Row("Listname", "Description", "Administrator") + "\r\n" +
                     Row(std::string(8, '-'), std::string(38, '-'), std::string(20, '-')) + "\r\n";
  for (const std::string& name : names) {
    ListSettings list;
    // A settings file whose name names no list is no list: it is not read
    // and not shown.
    ORVIK_RETURN_IF_ERROR(ReadSettingsFile(dos, gateway.setup.gatewayDir, name, &list));
    if (!list.exists || NeedsApproval(list)) continue;
    text += Row(name, list.description, list.administrator) + "\r\n";
  }
  ORVIK_RETURN_IF_ERROR(file.Write(text));
  return file.Close();
}

}  // namespace orvik
