// Registering a gateway host with MHS: its host record and its gateway
// record in PUBLIC\NETDIR.TAB, and the network-manager queue record in
// PUBLIC\NETMGR.QUE that announces a new host. The installer calls
// AddDirectoryHost, then RegisterGatewayRecord, with the gateway's name as
// host and gateway name and the description "Orvikon".
//
// A changed file is never changed in place: it is rewritten whole under a
// temporary name and renamed over the old one, which stays as NETDIR.BAK
// (NETMGR.BAK), so MHS finds the old or the new table, never one half
// moved (table_rewrite.h). A file that needs no change is not touched.
//
// The table is opened with the sharing modes MHS expects of its users:
// deny-write to add a host (so nothing is done while MHS holds the table
// for writing), deny-none for the gateway record and for the queue.
#pragma once

#include <string>

#include "mail/netdir_table.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

struct HostRegistration {
  // False when NETDIR.TAB could not be opened: nothing was done.
  bool tableOpened = false;
  TablePlacement placement = TablePlacement::kUnchanged;
  // For a host added: whether NETMGR.QUE got its record, and otherwise why
  // not (a missing queue, one shorter than its header, a failed write), a
  // line for standard error.
  bool queueRecordAdded = false;
  std::string queueNote;
};

struct GatewayRegistration {
  // False when NETDIR.TAB could not be opened: the installer cannot go on.
  bool tableOpened = false;
  TablePlacement placement = TablePlacement::kUnchanged;
};

// Puts the host record for *hostName into the table of mailDir (ending in
// "\"), *hostName upper-cased first, and when the host was added, its
// record into the queue. Returns the failure to open the table
// (tableOpened false) or to read or rewrite it (the table then as it
// was); a queue that takes no record is only noted. A host already in the
// table gets its queue record too when the run that added it ended before
// writing one (NETDIR.BAK without the host, no record for it in the queue).
Status AddDirectoryHost(Dos& dos, const std::string& mailDir, std::string* hostName,
                        const std::string& description, HostRegistration* registration);

// Puts the gateway record into the table of mailDir. Returns the failure
// to open the table (tableOpened false: the installer says "Error opening
// <path>, gateway cannot be installed!" and ends) or to read or rewrite it.
Status RegisterGatewayRecord(Dos& dos, const std::string& mailDir, const std::string& gatewayName,
                             const std::string& description, const std::string& hostName,
                             GatewayRegistration* registration);

}  // namespace orvik
