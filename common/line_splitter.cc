#include "common/line_splitter.h"

#include <algorithm>
#include <cstring>

namespace orvik {

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = 26;

// Position of the first CR or LF in data[from, end), or end. Two memchr
// scans beat a byte loop: this is the reader's hot path on large indexes.
size_t FindLineEnd(const char* data, size_t from, size_t end) {
  if (from >= end) return end;
  const void* cr = std::memchr(data + from, kCr, end - from);
  size_t limit = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : end;
  const void* lf = limit > from ? std::memchr(data + from, kLf, limit - from) : nullptr;
  return lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - data) : limit;
}
}  // namespace

void LineSplitter::Feed(std::string_view block) {
  if (finished_ || block.empty()) return;
  sawInput_ = true;
  buffer_.erase(0, position_);
  scanned_ = scanned_ > position_ ? scanned_ - position_ : 0;
  position_ = 0;
  buffer_.append(block);
}

void LineSplitter::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!sawInput_) lastLineTaken_ = true;  // no bytes: no lines
  // Only the file's last byte can be the final Ctrl-Z. If it was already
  // taken, it was the character skipped after a CR, which drops it too.
  if (buffer_.size() > position_ && buffer_.back() == kCtrlZ) buffer_.pop_back();
}

bool LineSplitter::Next(std::string* line) {
  if (skipNext_) {
    if (position_ < buffer_.size()) {
      ++position_;
      skipNext_ = false;
    } else if (finished_) {
      skipNext_ = false;
    } else {
      return false;
    }
  }
  size_t available = buffer_.size() - position_;
  // A line end may stand at most kMaxLineLength characters into the line.
  size_t scan = available < kMaxLineLength + 1 ? available : kMaxLineLength + 1;
  // Bytes already searched for a line end are not searched again, so a long
  // line arriving in small blocks costs no more than one search.
  const char* data = buffer_.data();
  size_t end = position_ + scan;
  for (size_t i = FindLineEnd(data, std::max(position_, scanned_), end); i < end;
       i = FindLineEnd(data, i + 1, end)) {
    char c = buffer_[i];
    if (c == kLf) {
      line->assign(buffer_, position_, i - position_);
      position_ = i + 1;
      return true;
    }
    if (i + 1 == buffer_.size()) {
      if (!finished_) {  // CR CR or CR LF is decided by the next byte
        scanned_ = i;
        return false;
      }
      line->assign(buffer_, position_, i - position_);
      position_ = i + 1;
      return true;
    }
    if (buffer_[i + 1] == kCr) {
      line->assign(buffer_, position_, i + 1 - position_);
      position_ = i + 2;
      skipNext_ = true;
      if (position_ < buffer_.size()) {
        ++position_;
        skipNext_ = false;
      }
      return true;
    }
    line->assign(buffer_, position_, i - position_);
    position_ = i + 2;
    return true;
  }
  scanned_ = position_ + scan;
  if (available > kMaxLineLength) {
    line->assign(buffer_, position_, kMaxLineLength);
    position_ += kMaxLineLength;
    return true;
  }
  if (!finished_ || lastLineTaken_) return false;
  line->assign(buffer_, position_, available);
  position_ = buffer_.size();
  lastLineTaken_ = true;
  return true;
}

void LineSplitter::Reset() { *this = LineSplitter(); }

}  // namespace orvik
