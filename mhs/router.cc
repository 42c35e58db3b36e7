/*
 * Decides where mail for an address goes by looking its host and user up in tables read
 * beforehand. Load must run first; it takes a picture of NETDIR.TAB and the directories, and
 * RouteAddress then works from memory alone. Gateways or mailboxes added later are therefore
 * unknown until the next Load.
 */
#include "mhs/router.h"

#include <vector>

#include "common/text.h"
#include "mail/address_forms.h"

namespace orvik::mhs {

AddressParts SplitAddress(const std::string& extended) {
  AddressParts parts;
  // The brace group may hold an address of another network ("{ann@example.com}").
  const std::string address = extended.substr(0, extended.find('{'));
  if (address.find('@') == std::string::npos) {
    std::string user = address.substr(0, address.find_first_of("({"));
    // "ann.memo (note)" is cut to "ann.memo " above, to "ann" at the dot, and then trimmed.
    parts.user = TrimBlanksAndNuls(user.substr(0, user.find('.')));
    return parts;
  }
  std::string form = UserAndHostForm(address);
  size_t at = form.find(" @ ");
  parts.user = form.substr(0, at);
  parts.host = form.substr(at + 3);
  return parts;
}

Status Router::Load(Dos& dos, const MailTree& tree) {
  ORVIK_RETURN_IF_ERROR(ReadDirectoryTable(dos, tree.mailDir, &table_));
  gatewayHosts_.clear();
  gatewaysWithQueues_.clear();
  for (const GatewayRecord& entry : table_.gateways) {
    std::string name = UpperCase(entry.name);
    gatewayHosts_[name] = name;
    // emplace leaves an existing entry alone, while the assignment above overwrites, so a
    // gateway's own name wins over a host served by another: with gateway A serving host B and a
    // gateway B, B leads to B in either order.
    if (!entry.hostName.empty()) gatewayHosts_.emplace(UpperCase(entry.hostName), name);
  }
  for (const std::string& name : ListSubdirectories(dos, tree.GatesDir())) {
    gatewayHosts_[name] = name;
    // Mail for a gateway goes into OUT, its attachments into OPARCEL.
    if (dos.IsDirectory(tree.GatewayQueue(name, "OUT")) &&
        dos.IsDirectory(tree.GatewayQueue(name, "OPARCEL"))) {
      gatewaysWithQueues_.insert(name);
    }
  }
  mailboxes_.clear();
  for (const std::string& name : ListSubdirectories(dos, tree.UsersDir())) mailboxes_.insert(name);
  return Status::Ok();
}

Route Router::RouteAddress(const std::string& address) const {
  AddressParts parts = SplitAddress(address);
  std::string host = UpperCase(parts.host);
  Route route;
  // The local host is tested before the gateways, so it wins if a gateway has the same name.
  if (host.empty() || host == table_.localHost.hostName) {
    std::string user = UpperCase(parts.user);
    route.target = user;
    route.kind = mailboxes_.count(user) != 0 ? RouteKind::kMailbox : RouteKind::kUnknownUser;
    return route;
  }
  auto gateway = gatewayHosts_.find(host);
  if (gateway == gatewayHosts_.end()) {
    route.kind = RouteKind::kUnknownHost;
    route.target = host;
    return route;
  }
  route.target = gateway->second;
  route.kind =
      gatewaysWithQueues_.count(gateway->second) != 0 ? RouteKind::kGateway : RouteKind::kNoQueue;
  return route;
}

}  // namespace orvik::mhs
