#include "common/line_splitter.h"

namespace orvik {

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = 26;
}  // namespace

void LineSplitter::Feed(std::string_view block) {
  if (finished_ || block.empty()) return;
  sawInput_ = true;
  buffer_.erase(0, position_);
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
  for (size_t i = position_; i < position_ + scan; ++i) {
    char c = buffer_[i];
    if (c == kLf) {
      line->assign(buffer_, position_, i - position_);
      position_ = i + 1;
      return true;
    }
    if (c != kCr) continue;
    if (i + 1 == buffer_.size()) {
      if (!finished_) return false;  // CR CR or CR LF is decided by the next byte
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
