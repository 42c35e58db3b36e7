#include "mail/list_lines.h"

namespace orvik {

void ListLineReader::Start(DosFile* file) {
  file_ = file;
  buffer_.clear();
  position_ = 0;
  eof_ = file == nullptr;
}

Status ListLineReader::Fill() {
  if (eof_) return Status::Ok();
  // Bytes already taken are dropped, so the buffer never holds more than
  // the line in hand and one block.
  buffer_.erase(0, position_);
  position_ = 0;
  const size_t had = buffer_.size();
  buffer_.resize(had + kBlockSize);
  size_t got = 0;
  Status read = file_->Read(buffer_.data() + had, kBlockSize, &got);
  buffer_.resize(had + got);
  if (!read.ok()) return read;
  if (got == 0) eof_ = true;
  return Status::Ok();
}

Status ListLineReader::Next(std::string* line, bool* end) {
  line->clear();
  *end = false;
  size_t scanned = position_;
  for (;;) {
    const size_t found = buffer_.find_first_of("\r\n", scanned);
    if (found != std::string::npos) {
      // A CR at the end of the buffer may be the first half of CR LF.
      if (buffer_[found] == '\r' && found + 1 == buffer_.size() && !eof_) {
        const size_t offset = found - position_;
        ORVIK_RETURN_IF_ERROR(Fill());
        scanned = offset;
        continue;
      }
      line->assign(buffer_, position_, found - position_);
      size_t next = found + 1;
      if (buffer_[found] == '\r' && next < buffer_.size() && buffer_[next] == '\n') ++next;
      position_ = next;
      return Status::Ok();
    }
    if (eof_) {
      line->assign(buffer_, position_, std::string::npos);
      position_ = buffer_.size();
      if (!line->empty() && line->back() == '\x1a') line->pop_back();
      if (line->empty()) *end = true;
      return Status::Ok();
    }
    const size_t offset = buffer_.size() - position_;
    ORVIK_RETURN_IF_ERROR(Fill());
    scanned = position_ + offset;
  }
}

bool IsBlankListLine(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace orvik
