// Drive letters to host directories ("F=/srv/mhs;G=/mnt/g").
#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace orvik {

namespace {

// DriveMap keeps a host root for each letter and, beside it, the order in which letters were set;
// Set updates both and FirstDrive reads the order. DriveIndex takes either case, so 'f' gives 5,
// and returns -1 for other characters, which must be checked before indexing.
int DriveIndex(char drive) {
  char upper = AsciiUpper(drive);
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

}  // namespace

Status DriveMap::Parse(const std::string& text, DriveMap* map) {
  // Filled aside, so a bad entry leaves the caller's map as it was.
  DriveMap result;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    if (entry.size() < 3 || entry[1] != '=' || DriveIndex(entry[0]) < 0) {
      return Status::Invalid("drive mapping \"" + entry + "\": not LETTER=DIRECTORY");
    }
    result.Set(entry[0], entry.substr(2));
  }
  *map = std::move(result);
  return Status::Ok();
}

void DriveMap::Set(char drive, const std::string& hostRoot) {
  int index = DriveIndex(drive);
  if (index < 0) return;
  std::string root = hostRoot;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  char letter = static_cast<char>('A' + index);
  // A letter set again moves to the end: F, G, F leaves GF. An empty root takes it out of the
  // order.
  size_t at = order_.find(letter);
  if (at != std::string::npos) order_.erase(at, 1);
  if (!root.empty()) order_ += letter;
  roots_[index] = std::move(root);
}

const std::string& DriveMap::Root(char drive) const {
  static const std::string kNone;
  int index = DriveIndex(drive);
  return index < 0 ? kNone : roots_[index];
}

char DriveMap::FirstDrive() const { return order_.empty() ? 0 : order_[0]; }

}  // namespace orvik
