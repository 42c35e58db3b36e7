// The MHS directory table NETDIR.TAB and the network-manager queue
// NETMGR.QUE as the stand-in writes and reads them.
//
// NETDIR.TAB is a file of 128-byte records. The first describes the local
// host: kind byte 1 (below every host (4) and gateway (8) record, so an
// installer that keeps the table ordered never puts a record in front of
// it), the host name at 2, its description at 21 (25 bytes), the
// administrator at 46 (9), the MHS version letter at 117 and the host name
// again at 118 (9). Texts are NUL-terminated; unused bytes are zero. Gateway
// records (kind 8) carry the gateway name at 1, a description at 10 and the
// gateway's host name at 35, as the installer writes them; the table is
// ordered by kind byte and then by name with letters folded to lower case.
//
// NETMGR.QUE starts with a 128-byte header: version letter at 0, the number
// of records at 10 (16-bit, low byte first), and at 71 the flag that makes
// version-F records 384 bytes long.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::mhs {

inline constexpr size_t kDirectoryRecordSize = 128;
inline constexpr uint8_t kLocalHostKind = 1;
inline constexpr uint8_t kGatewayKind = 8;

struct LocalHost {
  std::string hostName;     // at most 8 characters
  std::string description;  // at most 24 characters
  std::string adminName;    // at most 8 characters
  char version = 'F';
};

struct GatewayEntry {
  std::string name;      // gateway (directory) name, as stored
  std::string hostName;  // the host the gateway serves, as stored
};

struct DirectoryTable {
  LocalHost localHost;  // from the first record
  std::vector<GatewayEntry> gateways;
};

std::string BuildLocalHostRecord(const LocalHost& host);
std::string BuildGatewayRecord(const std::string& gatewayName, const std::string& description);
// Local host record, then gateway records in table order, names upper-cased.
std::string BuildDirectoryTable(const LocalHost& host, const std::vector<std::string>& gateways);
std::string BuildManagerQueueHeader(char version);

// Reads NETDIR.TAB; a table shorter than one record is kCorrupt.
Status ReadDirectoryTable(Dos& dos, const std::string& path, DirectoryTable* table);

}  // namespace orvik::mhs
