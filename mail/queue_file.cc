/*
 * Lists the waiting files of a queue directory, checks attachment names and sets queue files
 * aside. Listing and setting aside meet in the dot: the listing drops names that contain one, so a
 * renamed file is not picked up again.
 */
#include "mail/queue_file.h"

#include "common/text.h"

namespace orvik {

Status ListQueueFiles(Dos& dos, const std::string& queueDir, size_t most,
                      std::vector<std::string>* names) {
  names->clear();
  std::vector<DosDirEntry> entries;
  ORVIK_RETURN_IF_ERROR(dos.Search(
      queueDir + "*.", kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive, &entries));
  for (const DosDirEntry& entry : entries) {
    // Tested before the filters, so skipped entries do not use up the limit and a `most` of 0
    // gives an empty list.
    if (names->size() == most) break;
    if ((entry.attributes & (kAttrDirectory | kAttrVolume)) != 0) continue;
    if (entry.name.find('.') != std::string::npos) continue;
    names->push_back(entry.name);
  }
  return Status::Ok();
}

bool IsParcelName(const std::string& name) {
  return IsValidDosName(UpperCase(name)) && name.find_first_of("\\/:*?") == std::string::npos;
}

Status SetAsideQueueFile(Dos& dos, const std::string& dosPath) {
  const std::string aside = dosPath + kSetAsideExtension;
  Status renamed = dos.Rename(dosPath, aside);
  if (renamed.code() != StatusCode::kExists) return renamed;
  // DOS never renames over a file: the older one goes first.
  ORVIK_RETURN_IF_ERROR(dos.DeleteIfExists(aside));
  return dos.Rename(dosPath, aside);
}

}  // namespace orvik
