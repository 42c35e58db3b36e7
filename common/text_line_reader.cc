// Lines over LineSplitter::kMaxLineLength characters and LF-only text: see
// common/line_splitter.h (long lines are cut with nothing lost; a bare LF
// ends a line). Memory is one block plus one line, never more than the file.
#include "common/text_line_reader.h"

#include <cstdio>

namespace orvik {

void TextLineReader::Start(DosFile* file, size_t blockSize) {
  Reset();
  file_ = file;
  blockSize_ = blockSize;
}

void TextLineReader::StartKnowingSize(DosFile* file, size_t blockSize, uint64_t size) {
  Start(file, blockSize);
  remaining_ = size;
  started_ = true;
  if (remaining_ == 0) splitter_.Finish();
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
  while (!splitter_.Next(line)) {
    if (splitter_.done()) {
      line->clear();
      *end = true;
      Reset();
      return Status::Ok();
    }
    // Never more than was noted at the start, so a file that grows while it
    // is read cannot make the reader hold more than its size then.
    size_t want = remaining_ < blockSize_ ? static_cast<size_t>(remaining_) : blockSize_;
    block_.resize(want);
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(file_->Read(block_.data(), want, &got));
    remaining_ -= got;
    splitter_.Feed(std::string_view(block_.data(), got));
    // A file that shrank ends where its bytes end.
    if (remaining_ == 0 || got == 0) splitter_.Finish();
  }
  return Status::Ok();
}

Status TextFileReader::Open(Dos& dos, const std::string& dosPath) {
  reader_.Reset();
  ORVIK_RETURN_IF_ERROR(dos.Open(dosPath, DosAccess::kRead, DosShare::kDenyNone, &file_));
  reader_.Start(&file_, TextLineReader::kLargeBlockSize);
  return Status::Ok();
}

Status TextFileReader::OpenIfPresent(Dos& dos, const std::string& dosPath, bool* opened) {
  reader_.Reset();
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(dos.OpenIfPresent(dosPath, &file_, opened, &info));
  if (*opened) reader_.StartKnowingSize(&file_, TextLineReader::kLargeBlockSize, info.size);
  return Status::Ok();
}

Status TextFileReader::Close() {
  reader_.Reset();
  return file_.isOpen() ? file_.Close() : Status::Ok();
}

}  // namespace orvik
