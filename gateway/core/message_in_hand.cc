#include "gateway/core/message_in_hand.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "common/text.h"
#include "gateway/core/gateway_paths.h"

namespace orvik {
namespace {

// What separates the words of a line of the record.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

Status MessageInHand::Load(Dos& dos, const GatewaySetup& setup) {
  (void)record_.Close();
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

  // A line per message: its name and its count of deaths, each a word
  // between blanks.
  size_t lineCount = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++lineCount;
    std::string_view words[2];
    size_t at = 0;
    for (std::string_view& word : words) {
      while (at < line.size() && IsBlank(line[at])) ++at;
      const size_t first = at;
      while (at < line.size() && !IsBlank(line[at])) ++at;
      word = line.substr(first, at - first);
    }
    Entry entry;
    entry.name = UpperCase(words[0]);
    entry.deaths = std::atoi(std::string(words[1]).c_str());
    if (!IsValidDosName(entry.name) || entry.deaths <= 0) continue;
    if (!dos.Exists(QueueFile(setup, entry.name))) continue;
    entries_.push_back(std::move(entry));
  }
  // What was dropped goes from the disk too, at the end of the run.
  changed_ = entries_.empty() || entries_.size() != lineCount;
  return Status::Ok();
}

MessageInHand::Entry* MessageInHand::Find(const std::string& name) {
  for (Entry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const MessageInHand::Entry* MessageInHand::Find(const std::string& name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

int MessageInHand::DeathsOf(const std::string& name) const {
  const Entry* entry = Find(name);
  return entry == nullptr ? 0 : entry->deaths;
}

Status MessageInHand::TakeInHand(const std::string& name) {
  const int deaths = DeathsOf(name);
  Forget(name);
  // The entry counts this run too: it stays behind only if this run dies.
  Entry entry;
  entry.name = name;
  entry.deaths = deaths + 1;
  entries_.insert(entries_.begin(), std::move(entry));
  return Save();
}

void MessageInHand::Forget(const std::string& name) {
  const size_t before = entries_.size();
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.name == name; }),
                 entries_.end());
  if (entries_.size() != before) changed_ = true;
}

void MessageInHand::Release(const std::string& name) {
  Entry* entry = Find(name);
  if (entry == nullptr) return;
  if (--entry->deaths > 0) {
    changed_ = true;
  } else {
    Forget(name);
  }
}

Status MessageInHand::Finish() {
  if (changed_) ORVIK_RETURN_IF_ERROR(Save());
  return record_.Close();
}

Status MessageInHand::Save() {
  if (dos_ == nullptr) return Status::Ok();
  changed_ = false;
  if (entries_.empty()) {
    ORVIK_RETURN_IF_ERROR(record_.Close());
    if (!onDisk_) return Status::Ok();
    ORVIK_RETURN_IF_ERROR(dos_->DeleteIfExists(path_));
    onDisk_ = false;
    return Status::Ok();
  }
  // Not flushed to disk: the record guards against a message that makes the
  // program die, and the page cache outlives a dying process.
  std::string text;
  for (const Entry& entry : entries_) {
    text += entry.name + " " + std::to_string(entry.deaths) + "\r\n";
  }
  if (!record_.isOpen()) {
    ORVIK_RETURN_IF_ERROR(dos_->Create(path_, &record_));
    recordSize_ = 0;
  }
  onDisk_ = true;
  ORVIK_RETURN_IF_ERROR(record_.WriteAt(text, 0));
  if (text.size() < recordSize_) ORVIK_RETURN_IF_ERROR(record_.Truncate(text.size()));
  recordSize_ = text.size();
  return Status::Ok();
}

}  // namespace orvik
