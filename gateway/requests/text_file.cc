#include "gateway/requests/text_file.h"

namespace orvik {

Status TextFileReader::Open(Dos& dos, const std::string& dosPath) {
  splitter_.Reset();
  ORVIK_RETURN_IF_ERROR(dos.Open(dosPath, DosAccess::kRead, DosShare::kDenyNone, &file_));
  ORVIK_RETURN_IF_ERROR(file_.Size(&remaining_));
  if (remaining_ == 0) splitter_.Finish();
  return Status::Ok();
}

Status TextFileReader::ReadLine(std::string* line, bool* end) {
  line->clear();
  *end = false;
  while (!splitter_.Next(line)) {
    if (splitter_.done() || !file_.isOpen()) {
      line->clear();
      *end = true;
      return Status::Ok();
    }
    // Never more than the size noted at the start: a file that grows while
    // it is read does not make the reader hold more.
    const size_t want = remaining_ < kBlockSize ? static_cast<size_t>(remaining_) : kBlockSize;
    block_.resize(want);
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(file_.Read(block_.data(), want, &got));
    remaining_ -= got;
    splitter_.Feed(std::string_view(block_.data(), got));
    if (got == 0 || remaining_ == 0) splitter_.Finish();
  }
  return Status::Ok();
}

Status TextFileReader::Close() {
  splitter_.Reset();
  return file_.isOpen() ? file_.Close() : Status::Ok();
}

}  // namespace orvik
