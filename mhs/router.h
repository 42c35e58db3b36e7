// Router: where MHS puts a message for an address. The host part of the
// address (compared without regard to case) picks the place: the local host
// (the first record of NETDIR.TAB; an address without a host means it too)
// -> the user's mailbox; a gateway host (a directory under GATES, or a
// gateway record in NETDIR.TAB, by its name or the host it serves) -> that
// gateway's queue. The user part, without any application part, names the
// mailbox. Extended parts and comments play no part in routing.
#pragma once

#include <map>
#include <set>
#include <string>

#include "mail/netdir_table.h"
#include "mhs/mail_tree.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::mhs {

enum class RouteKind {
  kMailbox,      // target: the user's name (upper case)
  kGateway,      // target: the gateway's directory name (upper case)
  kUnknownUser,  // the local host has no such mailbox
  kUnknownHost,  // neither the local host nor a gateway host
  kNoQueue,      // a gateway without OUT and OPARCEL directories; target: the gateway
};

struct Route {
  RouteKind kind = RouteKind::kUnknownHost;
  std::string target;
};

struct AddressParts {
  std::string user;  // without application part
  std::string host;  // without extended part; empty when the address has no at sign
};

AddressParts SplitAddress(const std::string& address);

class Router {
 public:
  // Reads NETDIR.TAB, the gateway directories and the mailboxes.
  Status Load(Dos& dos, const MailTree& tree);
  Route RouteAddress(const std::string& address) const;
  const LocalHostRecord& localHost() const { return table_.localHost; }

 private:
  DirectoryTable table_;
  std::map<std::string, std::string> gatewayHosts_;  // upper-case host -> gateway name
  std::set<std::string> gatewaysWithQueues_;
  std::set<std::string> mailboxes_;
};

}  // namespace orvik::mhs
