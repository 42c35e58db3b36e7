// MHS's directory table PUBLIC\NETDIR.TAB and its network-manager queue
// PUBLIC\NETMGR.QUE: their names in the mail directory, their record
// layouts, the building, parsing, reading and placing of records. The files
// belong to MHS; everyone who reads or writes them (the gateway, the
// installer, the mail bridge, the MHS stand-in) does it here or, for the
// installer's registration, in netdir_registration.h.
//
// NETDIR.TAB is a file of 128-byte records ordered by kind byte (compared as
// a signed 8-bit number) and then by name, letters folded to lower case
// (NetDirNameLess). The first record describes the local host; its kind byte
// 1 lies below every host (4) and gateway (8) record, so an installer that
// keeps the order never puts a record in front of it. A text field holds its
// text NUL-terminated when shorter than the field; its value is its bytes up
// to the first NUL, or the whole field without one; blanks are kept. Unused
// bytes are zero. Records are built with each text cut one byte short of its
// field, so a NUL always ends it.
//
// The installer places a host record (kind 4) and a gateway record (kind 8)
// at their places in that order; the records behind move one place towards
// the end, and a record that sorts after every record goes at the end. A
// table whose size is no multiple of 128 keeps its incomplete tail behind
// the last whole record.
//
// NETMGR.QUE starts with a 128-byte header: the MHS version letter at 0, the
// number of queue records at 10 (16-bit, low byte first) and at 71 the flag
// that makes version-F records 384 bytes long. Its records are 384 bytes for
// version B, for F with that flag set and for every letter after F, else
// 128; record n (from 1) starts at 128 + (n - 1) * record size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr size_t kNetDirRecordSize = 128;
inline constexpr size_t kManagerQueueHeaderSize = 128;

// The kind byte at offset 0 of every record.
inline constexpr uint8_t kLocalHostKind = 1;
inline constexpr uint8_t kHostKind = 4;
inline constexpr uint8_t kGatewayKind = 8;

// A text field of a record: where it starts and how many bytes it has.
struct NetDirField {
  size_t offset;
  size_t width;
};

// The first record, the local host. The host name stands in it twice;
// readers take it from 118.
inline constexpr NetDirField kLocalHostNameAt2{2, 9};
inline constexpr NetDirField kLocalHostDescription{21, 25};
inline constexpr NetDirField kLocalHostAdmin{46, 9};
inline constexpr size_t kLocalHostVersionOffset = 117;
inline constexpr NetDirField kLocalHostName{118, 9};

// A host record (kind 4).
inline constexpr NetDirField kHostRecordName{1, 9};
inline constexpr NetDirField kHostRecordDescription{12, 25};

// A gateway record (kind 8).
inline constexpr NetDirField kGatewayRecordName{1, 9};
inline constexpr NetDirField kGatewayRecordDescription{10, 25};
inline constexpr NetDirField kGatewayRecordHost{35, 9};

// The NETMGR.QUE header.
inline constexpr size_t kManagerQueueVersionOffset = 0;
inline constexpr size_t kManagerQueueCountOffset = 10;
inline constexpr size_t kManagerQueueLongRecordsOffset = 71;
inline constexpr size_t kManagerQueueShortRecordSize = 128;
inline constexpr size_t kManagerQueueLongRecordSize = 384;

// mailDir + "PUBLIC\NETDIR.TAB" and mailDir + "PUBLIC\NETMGR.QUE"; mailDir
// ends with a backslash.
std::string NetDirTablePath(const std::string& mailDir);
std::string ManagerQueuePath(const std::string& mailDir);

// The local host as the first record describes it.
struct LocalHostRecord {
  std::string hostName;         // upper case; at most 8 characters are written
  std::string hostDescription;  // as stored; at most 24 are written
  std::string adminName;        // upper case; at most 8 are written
  char mhsVersion = 0;
};

// A gateway record's name and the host the gateway serves, as stored.
struct GatewayRecord {
  std::string name;
  std::string hostName;
};

struct DirectoryTable {
  LocalHostRecord localHost;  // from the first record
  std::vector<GatewayRecord> gateways;
};

// The order of names within a kind: letters folded to lower case.
bool NetDirNameLess(const std::string& a, const std::string& b);

// What placing a record did to a table.
enum class TablePlacement {
  kUnchanged,  // the record was there as it should be
  kRewritten,  // the record was there and has been brought up to date
  kInserted,   // added in front of the first record that sorts after it
  kAppended,   // added at the end: every record sorts before it
};
inline bool IsAdded(TablePlacement placement) {
  return placement == TablePlacement::kInserted || placement == TablePlacement::kAppended;
}

// Takes the fields from a first record. kCorrupt when `record` is shorter
// than kNetDirRecordSize.
Status ParseLocalHostRecord(std::string_view record, LocalHostRecord* host);
// The name and host of a gateway record (the caller checks its kind byte).
GatewayRecord ParseGatewayRecord(std::string_view record);

// Names upper-cased; the host name stands at 2 and at 118.
std::string BuildLocalHostRecord(const LocalHostRecord& host);
// The name upper-cased, also as the gateway's host name.
std::string BuildGatewayRecord(const std::string& gatewayName, const std::string& description);
// A gateway record for a gateway serving hostName; names upper-cased.
std::string BuildGatewayRecord(const std::string& gatewayName, const std::string& description,
                               const std::string& hostName);
// A host record (kind 4); the name upper-cased.
std::string BuildHostRecord(const std::string& hostName, const std::string& description);

// Puts the host's record into the table bytes: a host record of that name
// (case ignored) is kept, its description rewritten at offset 12 (the rest
// of the record as it was) when `description` is not empty and differs, case
// ignored; otherwise a new record goes to its place.
TablePlacement PlaceHostRecord(std::string* table, const std::string& hostName,
                               const std::string& description);
// Puts a gateway record into the table bytes: one of that name (case
// ignored) whose description and host equal the given ones (case ignored)
// is kept; with another description or host a fresh record replaces it;
// otherwise a new record goes to its place.
TablePlacement PlaceGatewayRecord(std::string* table, const std::string& gatewayName,
                                  const std::string& description, const std::string& hostName);
// Local host record, then a gateway record for each gateway (described as
// "Orvikon") in table order, names upper-cased, each name once.
std::string BuildDirectoryTable(const LocalHostRecord& host,
                                const std::vector<std::string>& gateways);
// A header for a queue without records, asking for 384-byte records.
std::string BuildManagerQueueHeader(char version);
// The size of the queue's records by the header's version letter and flag
// (`header` holds at least kManagerQueueHeaderSize bytes).
size_t ManagerQueueRecordSize(std::string_view header);
uint16_t ManagerQueueCount(std::string_view header);
// The record announcing a new host, kManagerQueueLongRecordSize bytes; a
// queue of short records takes only its first 128.
std::string BuildManagerQueueRecord(const std::string& hostName, uint16_t count);
// Adds the record for a new host to the queue bytes: the header's count goes
// up by one and the record (cut to the record size) is written at the place
// of that number, the queue growing with zeros up to it where it is shorter.
// kCorrupt, with the queue untouched, when it is shorter than its header.
Status AddManagerQueueRecord(std::string* queue, const std::string& hostName);
// Whether one of the queue's records announces hostName (case ignored).
bool ManagerQueueAnnounces(std::string_view queue, const std::string& hostName);

// Reads the first record of the table in mailDir. kCorrupt when the file is
// shorter than one record.
Status ReadLocalHostRecord(Dos& dos, const std::string& mailDir, LocalHostRecord* host);
Status ReadLocalHost(Dos& dos, const std::string& mailDir, std::string* hostName,
                     std::string* hostDescription, std::string* adminName);
Status ReadMhsVersionLetter(Dos& dos, const std::string& mailDir, char* letter);

// Reads the whole table in mailDir: the local host and every gateway record
// with a name. kCorrupt when it is shorter than one record.
Status ReadDirectoryTable(Dos& dos, const std::string& mailDir, DirectoryTable* table);

}  // namespace orvik
