#include "gateway/core/message_in_hand.h"

#include <algorithm>
#include <cstdlib>

#include "common/text.h"
#include "gateway/core/gateway_paths.h"

namespace orvik {

Status MessageInHand::Load(Dos& dos, const GatewaySetup& setup) {
  dos_ = &dos;
  path_ = PublicFile(setup, kInHandFile);
  entries_.clear();
  DosFile file;
  Status opened = dos.Open(path_, DosAccess::kRead, DosShare::kDenyNone, &file);
  if (opened.IsNotFound()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(opened);
  onDisk_ = true;
  std::string text;
  char block[512];
  size_t got = 0;
  do {
    ORVIK_RETURN_IF_ERROR(file.Read(block, sizeof block, &got));
    text.append(block, got);
  } while (got > 0 && text.size() < 64 * 1024);  // a sane record is a few lines
  ORVIK_RETURN_IF_ERROR(file.Close());

  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    std::string name = UpperCase(line.substr(0, blank));
    int deaths = std::atoi(line.c_str() + blank + 1);
    if (!IsValidDosName(name) || deaths <= 0) continue;
    if (!dos.Exists(QueueFile(setup, name))) continue;
    entries_.emplace_back(name, deaths);
  }
  return Status::Ok();
}

int MessageInHand::DeathsOf(const std::string& name) const {
  for (const auto& [entry, deaths] : entries_) {
    if (entry == name) return deaths;
  }
  return 0;
}

Status MessageInHand::TakeInHand(const std::string& name) {
  int deaths = DeathsOf(name);
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const auto& e) { return e.first == name; }),
                 entries_.end());
  // The entry counts this run too: it stays behind only if this run dies.
  entries_.insert(entries_.begin(), {name, deaths + 1});
  return Save();
}

void MessageInHand::Forget(const std::string& name) {
  size_t before = entries_.size();
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const auto& e) { return e.first == name; }),
                 entries_.end());
  if (entries_.size() != before) changed_ = true;
}

void MessageInHand::Release(const std::string& name) {
  for (auto& entry : entries_) {
    if (entry.first != name) continue;
    if (--entry.second > 0) {
      changed_ = true;
    } else {
      Forget(name);
    }
    return;
  }
}

Status MessageInHand::Finish() {
  if (!changed_) return Status::Ok();
  return Save();
}

Status MessageInHand::Save() {
  if (dos_ == nullptr) return Status::Ok();
  changed_ = false;
  if (entries_.empty()) {
    if (!onDisk_) return Status::Ok();
    Status removed = dos_->Delete(path_);
    if (!removed.ok() && !removed.IsNotFound()) return removed;
    onDisk_ = false;
    return Status::Ok();
  }
  // Not flushed to disk: the record guards against a message that makes the
  // program die, and the page cache outlives a dying process.
  std::string text;
  for (const auto& [name, deaths] : entries_) text += name + " " + std::to_string(deaths) + "\r\n";
  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos_->Create(path_, &file));
  onDisk_ = true;
  ORVIK_RETURN_IF_ERROR(file.Write(text));
  return file.Close();
}

}  // namespace orvik
