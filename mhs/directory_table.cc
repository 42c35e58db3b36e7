/*
 * Builds and reads the fixed-size records of the directory table and builds the empty queue
 * header. Each builder starts from a zero-filled record and writes fields into it by byte offset,
 * so whatever is not written stays zero and ends the text before it. BuildDirectoryTable joins the
 * local host record and the sorted gateway records into one string, which the caller has to store.
 * ReadDirectoryTable goes the other way and relies on the same offsets, so a change to a builder's
 * layout must be made in the reader too.
 */
#include "mhs/directory_table.h"

#include <algorithm>

#include "common/text.h"
#include "mhs/file_copy.h"

namespace orvik::mhs {

namespace {

// Writes text into a record field; the field keeps a NUL after the text
// when there is room.
void PutField(std::string* record, size_t offset, size_t width, const std::string& text) {
  // The count replaced equals the count inserted, so the record never changes length and later
  // offsets stay right. Text longer than the width is cut.
  record->replace(offset, std::min(width, text.size()), text.substr(0, width));
}

// A field's value: its bytes up to the first NUL (all of them without one).
std::string GetField(const std::string& record, size_t offset, size_t width) {
  // The offset must lie inside the record, as substr throws beyond its end; the size check in
  // ReadDirectoryTable ensures that.
  std::string field = record.substr(offset, width);
  return field.substr(0, field.find('\0'));
}

}  // namespace

std::string BuildLocalHostRecord(const LocalHost& host) {
  std::string record(kDirectoryRecordSize, '\0');
  std::string name = UpperCase(host.hostName);
  record[0] = static_cast<char>(kLocalHostKind);
  // Widths here are one less than the reader's: 8 characters at 2 to 9 leave byte 10 zero as the
  // terminator, even for a name of full length.
  PutField(&record, 2, 8, name);
  PutField(&record, 21, 24, host.description);
  PutField(&record, 46, 8, UpperCase(host.adminName));
  record[117] = host.version;
  PutField(&record, 118, 8, name);
  return record;
}

std::string BuildGatewayRecord(const std::string& gatewayName, const std::string& description) {
  std::string record(kDirectoryRecordSize, '\0');
  std::string name = UpperCase(gatewayName);
  record[0] = static_cast<char>(kGatewayKind);
  PutField(&record, 1, 8, name);
  PutField(&record, 10, 24, description);
  PutField(&record, 35, 8, name);
  return record;
}

std::string BuildDirectoryTable(const LocalHost& host, const std::vector<std::string>& gateways) {
  std::vector<std::string> names;
  // Upper-casing comes before sorting so that "fax" and "FAX" become equal neighbours, which is
  // what unique needs to drop one.
  for (const std::string& gateway : gateways) names.push_back(UpperCase(gateway));
  // Folding to lower case changes the order where an underscore meets a letter: A_B sorts before
  // AXB, because '_' is below 'x' but above 'X'.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string table = BuildLocalHostRecord(host);
  for (const std::string& name : names) table += BuildGatewayRecord(name, "Orvikon");
  return table;
}

std::string BuildManagerQueueHeader(char version) {
  std::string header(kDirectoryRecordSize, '\0');
  header[0] = version;
  // Record count at 10 stays 0; byte 71 set asks for full 384-byte records.
  header[71] = 1;
  return header;
}

Status ReadDirectoryTable(Dos& dos, const std::string& path, DirectoryTable* table) {
  std::string bytes;
  ORVIK_RETURN_IF_ERROR(ReadWholeFile(dos, path, &bytes));
  if (bytes.size() < kDirectoryRecordSize) {
    return Status::Corrupt(path + ": shorter than one 128-byte record");
  }
  *table = DirectoryTable();
  // The host name comes from its second copy at 118, not from the one at 2. The first record's
  // kind byte is not checked.
  table->localHost.hostName = UpperCase(GetField(bytes, 118, 9));
  table->localHost.description = GetField(bytes, 21, 25);
  table->localHost.adminName = UpperCase(GetField(bytes, 46, 9));
  table->localHost.version = bytes[117];
  // Only whole records are read: in a file of 300 bytes the record at 128 is taken and the last 44
  // bytes are ignored.
  for (size_t offset = kDirectoryRecordSize; offset + kDirectoryRecordSize <= bytes.size();
       offset += kDirectoryRecordSize) {
    std::string record = bytes.substr(offset, kDirectoryRecordSize);
    if (static_cast<uint8_t>(record[0]) != kGatewayKind) continue;
    GatewayEntry entry;
    entry.name = GetField(record, 1, 9);
    entry.hostName = GetField(record, 35, 9);
    if (!entry.name.empty()) table->gateways.push_back(entry);
  }
  return Status::Ok();
}

}  // namespace orvik::mhs
