// The gateway's view of MHS's directory table PUBLIC\NETDIR.TAB: fixed
// records of 128 bytes whose first record describes the local host. The
// table belongs to MHS; the gateway only reads that first record.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr size_t kNetDirRecordSize = 128;

// The local host as the first record describes it.
struct LocalHostRecord {
  std::string hostName;         // offset 118, 9 bytes; upper case
  std::string hostDescription;  // offset 21, 25 bytes; as stored
  std::string adminName;        // offset 46, 9 bytes; upper case
  char mhsVersion = 0;          // byte 117
};

// Takes the fields from a first record. A text field ends at its first NUL,
// or fills its whole width; blanks are kept. kCorrupt when `record` is
// shorter than kNetDirRecordSize.
Status ParseLocalHostRecord(std::string_view record, LocalHostRecord* host);

// Reads the first record of mailDir PUBLIC\NETDIR.TAB (mailDir ends with a
// backslash). kCorrupt when the file is shorter than one record.
Status ReadLocalHostRecord(Dos& dos, const std::string& mailDir, LocalHostRecord* host);

Status ReadLocalHost(Dos& dos, const std::string& mailDir, std::string* hostName,
                     std::string* hostDescription, std::string* adminName);

// The MHS version letter, byte 117 of the first record.
Status ReadMhsVersionLetter(Dos& dos, const std::string& mailDir, char* letter);

}  // namespace orvik
