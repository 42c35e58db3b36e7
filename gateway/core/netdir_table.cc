/*
 * Learns about the local host from the first record of MHS's directory table. ReadLocalHost and
 * ReadMhsVersionLetter both go through ReadLocalHostRecord, which loads 128 bytes and hands them
 * to ParseLocalHostRecord, where the offsets are applied. Nothing is kept between calls, so each
 * one opens and reads the table again. A caller's outputs are set only after the whole record has
 * been read and parsed.
 */
#include "gateway/core/netdir_table.h"

#include "common/text.h"

namespace orvik {

namespace {

constexpr size_t kDescriptionOffset = 21, kDescriptionWidth = 25;
constexpr size_t kAdminOffset = 46, kAdminWidth = 9;
constexpr size_t kVersionOffset = 117;
constexpr size_t kHostOffset = 118, kHostWidth = 9;

// The field is cut to its width before the NUL is looked for, so a field that fills its width does
// not run on into the next one.
std::string TextField(std::string_view record, size_t offset, size_t width) {
  std::string_view field = record.substr(offset, width);
  size_t nul = field.find('\0');
  return std::string(nul == std::string_view::npos ? field : field.substr(0, nul));
}

}  // namespace

Status ParseLocalHostRecord(std::string_view record, LocalHostRecord* host) {
  // This test must come first: the last field ends at 118 + 9 = 127, and the version byte is then
  // indexed without a check of its own.
  if (record.size() < kNetDirRecordSize) {
    return Status::Corrupt("NETDIR.TAB: first record is incomplete (" +
                           std::to_string(record.size()) + " of 128 bytes)");
  }
  host->hostDescription = TextField(record, kDescriptionOffset, kDescriptionWidth);
  host->adminName = UpperCase(TextField(record, kAdminOffset, kAdminWidth));
  host->hostName = UpperCase(TextField(record, kHostOffset, kHostWidth));
  host->mhsVersion = record[kVersionOffset];
  return Status::Ok();
}

Status ReadLocalHostRecord(Dos& dos, const std::string& mailDir, LocalHostRecord* host) {
  std::string path = mailDir + "PUBLIC\\NETDIR.TAB";
  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.Open(path, DosAccess::kRead, DosShare::kDenyNone, &file));
  std::string record(kNetDirRecordSize, '\0');
  size_t total = 0;
  // One read may bring less than was asked for, say 100 bytes and then 28, so reading goes on
  // until the record is full or a read brings nothing.
  while (total < record.size()) {
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(file.Read(record.data() + total, record.size() - total, &got));
    if (got == 0) break;
    total += got;
  }
  // Cut to what was really read; the padding NULs would otherwise make a short file pass the size
  // test in the parser.
  record.resize(total);
  ORVIK_RETURN_IF_ERROR(file.Close());
  return ParseLocalHostRecord(record, host);
}

Status ReadLocalHost(Dos& dos, const std::string& mailDir, std::string* hostName,
                     std::string* hostDescription, std::string* adminName) {
  LocalHostRecord host;
  ORVIK_RETURN_IF_ERROR(ReadLocalHostRecord(dos, mailDir, &host));
  *hostName = host.hostName;
  *hostDescription = host.hostDescription;
  *adminName = host.adminName;
  return Status::Ok();
}

Status ReadMhsVersionLetter(Dos& dos, const std::string& mailDir, char* letter) {
  LocalHostRecord host;
  ORVIK_RETURN_IF_ERROR(ReadLocalHostRecord(dos, mailDir, &host));
  *letter = host.mhsVersion;
  return Status::Ok();
}

}  // namespace orvik
