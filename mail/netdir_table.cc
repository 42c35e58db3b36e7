/*
 * Turns the directory table and the manager queue into structures and back, working on byte
 * strings in memory. Field positions from the header drive GetField and PutField, on which the
 * parsers and builders rest. Placing a record runs through FindSpot, which needs a table already
 * in order, and then inserts, rewrites or leaves the bytes; the caller writes them back to disk.
 * Queue positions follow from the record size and count in the queue's own header. The read
 * functions at the end fetch bytes from the mail directory and pass them to the same parsers.
 */
#include "mail/netdir_table.h"

#include <algorithm>

#include "common/text.h"
#include "common/whole_file.h"
#include "mail/mail_directory.h"

namespace orvik {

namespace {

// Without a NUL, find gives npos and the whole width is returned. The record must reach at least
// to the field's offset, or substr throws.
std::string GetField(std::string_view record, NetDirField field) {
  std::string_view bytes = record.substr(field.offset, field.width);
  return std::string(bytes.substr(0, bytes.find('\0')));
}

// The text is cut one byte short of the field, so a NUL always ends it;
// bytes of the field behind that NUL are left as they are.
void PutField(std::string* record, NetDirField field, const std::string& text) {
  // A 9-byte name field takes 8 characters: "GATEWAY01" is stored as "GATEWAY0" and a NUL. As many
  // bytes are replaced as are written, so the record keeps its length.
  std::string cut = text.substr(0, field.width - 1);
  cut.push_back('\0');
  record->replace(field.offset, cut.size(), cut);
}

void PutUint16(std::string* bytes, size_t offset, uint16_t value) {
  (*bytes)[offset] = static_cast<char>(value & 0xFF);
  (*bytes)[offset + 1] = static_cast<char>(value >> 8);
}

// Where a record of this kind and name stands in the table, or would stand.
struct TableSpot {
  size_t offset = 0;
  bool found = false;  // a record of the kind with that name (case ignored) is at offset
  bool atEnd = false;  // every whole record sorts before it
};

// The scan ends at the first record that sorts after the wanted one, so it depends on the table
// being in order by kind and then by name.
TableSpot FindSpot(const std::string& table, uint8_t kind, NetDirField nameField,
                   const std::string& name) {
  // Rounds down to whole records: a table of 300 bytes is scanned up to 256, and its last 44 bytes
  // are not taken for a record.
  const size_t whole = table.size() / kNetDirRecordSize * kNetDirRecordSize;
  // MHS orders the kinds as signed bytes: kinds from 80h up sort first.
  const int8_t wanted = static_cast<int8_t>(kind);
  for (size_t offset = 0; offset < whole; offset += kNetDirRecordSize) {
    std::string_view record(table.data() + offset, kNetDirRecordSize);
    const int8_t recordKind = static_cast<int8_t>(record[0]);
    if (recordKind > wanted) return {offset, false, false};
    if (recordKind < wanted) continue;
    const std::string recordName = GetField(record, nameField);
    if (EqualsIgnoreCase(recordName, name)) return {offset, true, false};
    if (NetDirNameLess(name, recordName)) return {offset, false, false};
  }
  // The spot is the end of the whole records, not of the string, so a new record goes in front of
  // an incomplete tail.
  return {whole, false, true};
}

TablePlacement Insert(std::string* table, const TableSpot& spot, const std::string& record) {
  table->insert(spot.offset, record);
  return spot.atEnd ? TablePlacement::kAppended : TablePlacement::kInserted;
}

// The fixed bytes of the queue record announcing a new host; what they
// mean is MHS's affair.
struct FixedQueueValue {
  size_t offset;
  uint16_t value;
  // 1 stores a single byte; 2 stores the value as 16 bits, low byte first.
  int width;
};
constexpr NetDirField kQueueRecordHost{0, 9};
constexpr size_t kQueueRecordCountOffset = 9;
// The entries at 330 and 382 lie beyond 128 bytes, so a short record loses them. The last one
// fills bytes 382 and 383, the end of a long record.
constexpr FixedQueueValue kQueueRecordFixed[] = {
    {13, 4, 1}, {14, 1, 1}, {15, 1, 1}, {18, 0x46, 1}, {113, 0, 2}, {330, 1, 2}, {382, 0xB0B1, 2},
};

}  // namespace

std::string NetDirTablePath(const std::string& mailDir) { return mailDir + "PUBLIC\\NETDIR.TAB"; }

std::string ManagerQueuePath(const std::string& mailDir) { return mailDir + "PUBLIC\\NETMGR.QUE"; }

// The direction of folding matters for characters between the two alphabets: "A_B" sorts before
// "AAB" here, as "_" is 5Fh and "a" is 61h, but would sort after it in upper case.
bool NetDirNameLess(const std::string& a, const std::string& b) {
  return LowerCase(a) < LowerCase(b);
}

Status ParseLocalHostRecord(std::string_view record, LocalHostRecord* host) {
  // Guards the fixed offsets below, which reach up to byte 126. Longer input is fine:
  // ReadDirectoryTable passes the whole table and its first record is used.
  if (record.size() < kNetDirRecordSize) {
    return Status::Corrupt("NETDIR.TAB: first record is incomplete (" +
                           std::to_string(record.size()) + " of 128 bytes)");
  }
  host->hostDescription = GetField(record, kLocalHostDescription);
  host->adminName = UpperCase(GetField(record, kLocalHostAdmin));
  host->hostName = UpperCase(GetField(record, kLocalHostName));
  host->mhsVersion = record[kLocalHostVersionOffset];
  return Status::Ok();
}

GatewayRecord ParseGatewayRecord(std::string_view record) {
  GatewayRecord gateway;
  gateway.name = GetField(record, kGatewayRecordName);
  gateway.hostName = GetField(record, kGatewayRecordHost);
  return gateway;
}

std::string BuildLocalHostRecord(const LocalHostRecord& host) {
  std::string record(kNetDirRecordSize, '\0');
  std::string name = UpperCase(host.hostName);
  record[0] = static_cast<char>(kLocalHostKind);
  PutField(&record, kLocalHostNameAt2, name);
  PutField(&record, kLocalHostDescription, host.hostDescription);
  PutField(&record, kLocalHostAdmin, UpperCase(host.adminName));
  record[kLocalHostVersionOffset] = host.mhsVersion;
  PutField(&record, kLocalHostName, name);
  return record;
}

std::string BuildGatewayRecord(const std::string& gatewayName, const std::string& description) {
  return BuildGatewayRecord(gatewayName, description, gatewayName);
}

std::string BuildGatewayRecord(const std::string& gatewayName, const std::string& description,
                               const std::string& hostName) {
  std::string record(kNetDirRecordSize, '\0');
  record[0] = static_cast<char>(kGatewayKind);
  PutField(&record, kGatewayRecordName, UpperCase(gatewayName));
  PutField(&record, kGatewayRecordDescription, description);
  PutField(&record, kGatewayRecordHost, UpperCase(hostName));
  return record;
}

std::string BuildHostRecord(const std::string& hostName, const std::string& description) {
  std::string record(kNetDirRecordSize, '\0');
  record[0] = static_cast<char>(kHostKind);
  PutField(&record, kHostRecordName, UpperCase(hostName));
  PutField(&record, kHostRecordDescription, description);
  return record;
}

TablePlacement PlaceHostRecord(std::string* table, const std::string& hostName,
                               const std::string& description) {
  const TableSpot spot = FindSpot(*table, kHostKind, kHostRecordName, hostName);
  if (!spot.found) return Insert(table, spot, BuildHostRecord(hostName, description));
  std::string record = table->substr(spot.offset, kNetDirRecordSize);
  // An empty description means "leave the stored one alone". QueueRecordOwed relies on this when
  // it probes the backup for a host by name.
  if (description.empty() ||
      EqualsIgnoreCase(GetField(record, kHostRecordDescription), description)) {
    return TablePlacement::kUnchanged;
  }
  // The change is made on a copy of the stored record, so bytes outside the description survive.
  PutField(&record, kHostRecordDescription, description);
  table->replace(spot.offset, kNetDirRecordSize, record);
  return TablePlacement::kRewritten;
}

TablePlacement PlaceGatewayRecord(std::string* table, const std::string& gatewayName,
                                  const std::string& description, const std::string& hostName) {
  const std::string fresh = BuildGatewayRecord(gatewayName, description, hostName);
  const TableSpot spot = FindSpot(*table, kGatewayKind, kGatewayRecordName, gatewayName);
  if (!spot.found) return Insert(table, spot, fresh);
  std::string_view record(table->data() + spot.offset, kNetDirRecordSize);
  if (EqualsIgnoreCase(GetField(record, kGatewayRecordDescription), description) &&
      EqualsIgnoreCase(GetField(record, kGatewayRecordHost), hostName)) {
    return TablePlacement::kUnchanged;
  }
  // Unlike a host record, the whole record is replaced, so bytes outside the name, description and
  // host fields go back to zero.
  table->replace(spot.offset, kNetDirRecordSize, fresh);
  return TablePlacement::kRewritten;
}

std::string BuildDirectoryTable(const LocalHostRecord& host,
                                const std::vector<std::string>& gateways) {
  std::vector<std::string> names;
  for (const std::string& gateway : gateways) names.push_back(UpperCase(gateway));
  // std::unique drops equal neighbours by exact comparison, so the names must be upper-cased and
  // sorted first: "gate1", "HUB" and "GATE1" leave GATE1 and HUB.
  std::sort(names.begin(), names.end(), NetDirNameLess);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string table = BuildLocalHostRecord(host);
  for (const std::string& name : names) table += BuildGatewayRecord(name, "Orvikon");
  return table;
}

// The flag decides the record size for version F alone: ManagerQueueRecordSize gives 128 for A and
// 384 for G whatever it holds.
std::string BuildManagerQueueHeader(char version) {
  std::string header(kManagerQueueHeaderSize, '\0');
  header[kManagerQueueVersionOffset] = version;
  // The record count stays 0.
  header[kManagerQueueLongRecordsOffset] = 1;
  return header;
}

size_t ManagerQueueRecordSize(std::string_view header) {
  // Read as unsigned so that a byte from 80h up counts as a letter after F, also where char is
  // signed.
  const unsigned char letter = static_cast<unsigned char>(header[kManagerQueueVersionOffset]);
  const bool flagged = header[kManagerQueueLongRecordsOffset] != '\0';
  if (letter == 'B' || (letter == 'F' && flagged) || letter > 'F') {
    return kManagerQueueLongRecordSize;
  }
  return kManagerQueueShortRecordSize;
}

uint16_t ManagerQueueCount(std::string_view header) {
  // The casts prevent sign extension: the bytes FFh 01h must give 01FFh, or 511, while a negative
  // low byte would set the high bits as well.
  return static_cast<uint16_t>(static_cast<unsigned char>(header[kManagerQueueCountOffset]) |
                               static_cast<unsigned char>(header[kManagerQueueCountOffset + 1])
                                   << 8);
}

// The count is the record's own number, equal to the header's count once the record is in. The
// host name is stored as given; AddDirectoryHost has upper-cased it before.
std::string BuildManagerQueueRecord(const std::string& hostName, uint16_t count) {
  std::string record(kManagerQueueLongRecordSize, '\0');
  PutField(&record, kQueueRecordHost, hostName);
  PutUint16(&record, kQueueRecordCountOffset, count);
  for (const FixedQueueValue& fixed : kQueueRecordFixed) {
    if (fixed.width == 1) {
      record[fixed.offset] = static_cast<char>(fixed.value);
    } else {
      PutUint16(&record, fixed.offset, fixed.value);
    }
  }
  return record;
}

Status AddManagerQueueRecord(std::string* queue, const std::string& hostName) {
  if (queue->size() < kManagerQueueHeaderSize) {
    return Status::Corrupt("shorter than its 128-byte header (" + std::to_string(queue->size()) +
                           " bytes)");
  }
  const uint16_t old = ManagerQueueCount(*queue);
  // One more would wrap the 16-bit count to 0, so a count of 65535 is refused before anything is
  // changed.
  if (old == UINT16_MAX) return Status::Corrupt("the queue is full");
  const uint16_t count = old + 1;
  const size_t size = ManagerQueueRecordSize(*queue);
  // With an old count of 2 in a version G queue, the new record is number 3 and starts at 128 + 2
  // * 384 = 896.
  const size_t at = kManagerQueueHeaderSize + (count - 1) * size;
  PutUint16(queue, kManagerQueueCountOffset, count);
  // Grows the queue but never shortens it. If bytes already stand at the place the count points
  // to, the record overwrites them and what lies behind stays.
  if (queue->size() < at + size) queue->resize(at + size, '\0');
  queue->replace(at, size, BuildManagerQueueRecord(hostName, count).substr(0, size));
  return Status::Ok();
}

bool ManagerQueueAnnounces(std::string_view queue, const std::string& hostName) {
  if (queue.size() < kManagerQueueHeaderSize) return false;
  const size_t size = ManagerQueueRecordSize(queue);
  const uint16_t count = ManagerQueueCount(queue);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kManagerQueueHeaderSize + i * size;
    // The header's count may promise more records than the bytes hold; the search ends at the
    // first one that is not complete.
    if (at + size > queue.size()) break;
    if (EqualsIgnoreCase(GetField(queue.substr(at, size), kQueueRecordHost), hostName)) {
      return true;
    }
  }
  return false;
}

Status ReadLocalHostRecord(Dos& dos, const std::string& mailDir, LocalHostRecord* host) {
  std::string record;
  // The null NetWare makes this a plain read that leaves the preferred connection alone. A short
  // file passes here and is refused by the parser.
  ORVIK_RETURN_IF_ERROR(ReadNetDirHeader(dos, nullptr, mailDir, &record));
  return ParseLocalHostRecord(record, host);
}

Status ReadLocalHost(Dos& dos, const std::string& mailDir, std::string* hostName,
                     std::string* hostDescription, std::string* adminName) {
  LocalHostRecord host;
  // The three outputs are assigned after a successful read, so a failure leaves them as they were.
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

Status ReadDirectoryTable(Dos& dos, const std::string& mailDir, DirectoryTable* table) {
  const std::string path = NetDirTablePath(mailDir);
  std::string bytes;
  ORVIK_RETURN_IF_ERROR(ReadWholeFile(dos, path, &bytes));
  if (bytes.size() < kNetDirRecordSize) {
    return Status::Corrupt(path + ": shorter than one 128-byte record");
  }
  *table = DirectoryTable();
  ORVIK_RETURN_IF_ERROR(ParseLocalHostRecord(bytes, &table->localHost));
  std::string_view records(bytes);
  // Starts behind the local host record and skips an incomplete tail. Each whole record is looked
  // at, so gateways are found even where the kinds are out of order.
  for (size_t offset = kNetDirRecordSize; offset + kNetDirRecordSize <= records.size();
       offset += kNetDirRecordSize) {
    std::string_view record = records.substr(offset, kNetDirRecordSize);
    if (static_cast<uint8_t>(record[0]) != kGatewayKind) continue;
    GatewayRecord gateway = ParseGatewayRecord(record);
    if (!gateway.name.empty()) table->gateways.push_back(gateway);
  }
  return Status::Ok();
}

}  // namespace orvik
