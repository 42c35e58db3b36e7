#include "gateway/requests/text_file.h"

namespace orvik {

Status TextFileReader::Open(Dos& dos, const std::string& dosPath) {
  reader_.Reset();
  ORVIK_RETURN_IF_ERROR(dos.Open(dosPath, DosAccess::kRead, DosShare::kDenyNone, &file_));
  reader_.Start(&file_);
  return Status::Ok();
}

Status TextFileReader::ReadLine(std::string* line, bool* end) {
  return reader_.ReadLine(line, end);
}

Status TextFileReader::Close() {
  reader_.Reset();
  return file_.isOpen() ? file_.Close() : Status::Ok();
}

}  // namespace orvik
