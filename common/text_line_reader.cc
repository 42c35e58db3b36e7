// Lines over LineSplitter::kMaxLineLength characters and LF-only text: see
// common/line_splitter.h (long lines are cut with nothing lost; a bare LF
// ends a line). Memory is one block plus one line, never more than the file.
#include "common/text_line_reader.h"

#include <cstdio>

namespace orvik {

void TextLineReader::Start(DosFile* file) {
  Reset();
  file_ = file;
}

void TextLineReader::Reset() {
  file_ = nullptr;
  splitter_.Reset();
  remaining_ = 0;
  started_ = false;
}

Status TextLineReader::ReadLine(std::string* line, bool* end) {
  line->clear();
  *end = false;
  if (file_ == nullptr) {
    *end = true;
    return Status::Ok();
  }
  if (!started_) {
    uint64_t position = 0;
    uint64_t size = 0;
    ORVIK_RETURN_IF_ERROR(file_->Seek(0, SEEK_CUR, &position));
    ORVIK_RETURN_IF_ERROR(file_->Size(&size));
    remaining_ = size > position ? size - position : 0;
    started_ = true;
    if (remaining_ == 0) splitter_.Finish();
  }
  char block[kBlockSize];
  while (!splitter_.Next(line)) {
    if (splitter_.done()) {
      line->clear();
      *end = true;
      Reset();
      return Status::Ok();
    }
    // Never more than was noted at the start, so a file that grows while it
    // is read cannot make the reader hold more than its size then.
    size_t want = remaining_ < kBlockSize ? static_cast<size_t>(remaining_) : kBlockSize;
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(file_->Read(block, want, &got));
    remaining_ -= got;
    splitter_.Feed(std::string_view(block, got));
    // A file that shrank ends where its bytes end.
    if (remaining_ == 0 || got == 0) splitter_.Finish();
  }
  return Status::Ok();
}

}  // namespace orvik
