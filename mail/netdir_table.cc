#include "mail/netdir_table.h"

#include <algorithm>

#include "common/text.h"
#include "common/whole_file.h"

namespace orvik {

namespace {

std::string GetField(std::string_view record, NetDirField field) {
  std::string_view bytes = record.substr(field.offset, field.width);
  return std::string(bytes.substr(0, bytes.find('\0')));
}

// The text is cut one byte short of the field, so the zero after it stays.
void PutField(std::string* record, NetDirField field, const std::string& text) {
  std::string cut = text.substr(0, field.width - 1);
  record->replace(field.offset, cut.size(), cut);
}

}  // namespace

std::string NetDirTablePath(const std::string& mailDir) { return mailDir + "PUBLIC\\NETDIR.TAB"; }

std::string ManagerQueuePath(const std::string& mailDir) { return mailDir + "PUBLIC\\NETMGR.QUE"; }

bool NetDirNameLess(const std::string& a, const std::string& b) {
  return LowerCase(a) < LowerCase(b);
}

Status ParseLocalHostRecord(std::string_view record, LocalHostRecord* host) {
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
  std::string record(kNetDirRecordSize, '\0');
  std::string name = UpperCase(gatewayName);
  record[0] = static_cast<char>(kGatewayKind);
  PutField(&record, kGatewayRecordName, name);
  PutField(&record, kGatewayRecordDescription, description);
  PutField(&record, kGatewayRecordHost, name);
  return record;
}

std::string BuildDirectoryTable(const LocalHostRecord& host,
                                const std::vector<std::string>& gateways) {
  std::vector<std::string> names;
  for (const std::string& gateway : gateways) names.push_back(UpperCase(gateway));
  std::sort(names.begin(), names.end(), NetDirNameLess);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string table = BuildLocalHostRecord(host);
  for (const std::string& name : names) table += BuildGatewayRecord(name, "Orvikon");
  return table;
}

std::string BuildManagerQueueHeader(char version) {
  std::string header(kManagerQueueHeaderSize, '\0');
  header[kManagerQueueVersionOffset] = version;
  // The record count stays 0.
  header[kManagerQueueLongRecordsOffset] = 1;
  return header;
}

Status ReadLocalHostRecord(Dos& dos, const std::string& mailDir, LocalHostRecord* host) {
  DosFile file;
  ORVIK_RETURN_IF_ERROR(
      dos.Open(NetDirTablePath(mailDir), DosAccess::kRead, DosShare::kDenyNone, &file));
  std::string record(kNetDirRecordSize, '\0');
  size_t total = 0;
  while (total < record.size()) {
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(file.Read(record.data() + total, record.size() - total, &got));
    if (got == 0) break;
    total += got;
  }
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
