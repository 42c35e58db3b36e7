/*
 * Reads the directory table afresh on every call and lets the first matching record replace a
 * default host name.
 */
#include "bridge/library_host.h"

#include "common/text.h"
#include "mail/netdir_table.h"

namespace orvik::bridge {

Status LibraryHostOf(Dos& dos, const BridgePaths& paths, const BridgeConfig& config,
                     std::string* host) {
  DirectoryTable table;
  ORVIK_RETURN_IF_ERROR(ReadDirectoryTable(dos, paths.mailDir, &table));
  *host = UpperCase(config.library);
  for (const GatewayRecord& gateway : table.gateways) {
    // A matching record without a host is passed over, so a later one can still count.
    if (EqualsIgnoreCase(gateway.name, config.library) && !gateway.hostName.empty()) {
      *host = UpperCase(gateway.hostName);
      break;
    }
  }
  return Status::Ok();
}

}  // namespace orvik::bridge
