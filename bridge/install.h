// orvikbridge install: lays out GATES\NAME\ (IN, OUT, IPARCEL, OPARCEL,
// PUBLIC), registers the host and gateway records in NETDIR.TAB, writes
// PUBLIC\BRIDGE.CFG and installs the program itself as PUBLIC\INPOST.EXE,
// saying on context.out what it did. Run again, it changes only what
// differs.
//
// A setting the command line does not give keeps what BRIDGE.CFG has (the
// default for a new file), so a run that only repairs the tree never undoes
// an administrator's change. The records go into NETDIR.TAB last: MHS is
// told of the gateway only once its program and settings are in place.
#pragma once

#include <string>
#include <string_view>

#include "bridge/bridge_context.h"
#include "platform/status.h"

namespace orvik::bridge {

inline constexpr char kBridgeDescription[] = "Orvikon Internet bridge";

struct InstallOptions {
  std::string name = kDefaultBridgeName;
  BridgeConfig config;  // domain, lists domain, library, sendmail from the options
  // Which of config's values the command line gave (domain always is).
  bool listsDomainGiven = false;
  bool libraryGiven = false;
  bool sendmailGiven = false;
};

// context.paths must be PathsOfBridge(mail directory, options.name).
int RunInstall(BridgeContext& context, const InstallOptions& options);

// An MHS name, as a gateway, host or user is named: 1 to 8 letters, digits
// or - _ $ # & ! ~.
bool IsMhsName(std::string_view name);
// A host name of the Internet: dot-separated labels of letters, digits and
// "-", none empty or starting or ending with "-", at most 253 characters.
bool IsInternetDomain(std::string_view domain);
// kInvalidArgument, naming the option, for a value BRIDGE.CFG could not
// hold or the bridge could not use: a bad name or domain, a sendmail
// command that is empty or has a line break or a control character.
Status CheckInstallOptions(const InstallOptions& options);

}  // namespace orvik::bridge
