// MailTree: every directory and file name of the MHS mail tree, built in one
// place from the mail directory, and the rule that finds that directory.
//
// The mail directory comes from MAIL when it is set (the mail directory
// itself) or else from MV (the MHS root; the mail directory is MV + "\MAIL\").
// Below it: PUBLIC (NETDIR.TAB, NETMGR.QUE, MAISER00.DAT), GATES\<gateway>
// with the queues IN, OUT, IPARCEL, OPARCEL and the gateway's PUBLIC, and
// USERS\<user> (a user's mailbox) with PARCEL for the attachments of the
// messages in it. Names of gateways and users are MHS names: one to eight
// characters, no extension.
#pragma once

#include <string>
#include <vector>

#include "mail/netdir_table.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::mhs {

// The gateway queue directories, in the order they are laid out.
inline constexpr const char* kGatewayQueues[] = {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"};

struct MailTree {
  std::string mailDir;  // absolute DOS path, upper case, ends with "\"

  std::string PublicDir() const { return mailDir + "PUBLIC"; }
  std::string DirectoryTablePath() const { return NetDirTablePath(mailDir); }
  std::string ManagerQueuePath() const { return orvik::ManagerQueuePath(mailDir); }
  std::string RunningMarkerPath() const { return mailDir + "PUBLIC\\MAISER00.DAT"; }
  std::string GatesDir() const { return mailDir + "GATES"; }
  std::string UsersDir() const { return mailDir + "USERS"; }

  // GATES\<NAME> (no trailing backslash).
  std::string GatewayDir(const std::string& gateway) const;
  // GATES\<NAME>\ as MHS hands it to the gateway's program.
  std::string GatewayDirArgument(const std::string& gateway) const;
  // GATES\<NAME>\<queue> for one of kGatewayQueues.
  std::string GatewayQueue(const std::string& gateway, const std::string& queue) const;
  std::string MailboxDir(const std::string& user) const;
  std::string MailboxParcelDir(const std::string& user) const;
};

// True for a valid MHS user, host or gateway name: 1 to 8 characters from
// letters, digits and - _ $ # & ! ~ (so no extension, wildcard or separator).
bool IsValidMhsName(const std::string& name);

// The mail directory from the values of MAIL and MV (null when unset),
// checked against the drive map: "F:\MHS\MAIL\". Fails when neither is set
// or the path is malformed or on an unmapped drive; `source` tells which
// variable was used, for messages.
Status ResolveMailDirectory(const Dos& dos, const char* mailValue, const char* mvValue,
                            std::string* mailDir, std::string* source);

// The upper-case names of the subdirectories of dosDir, in name order
// (none when it is missing).
std::vector<std::string> ListSubdirectories(const Dos& dos, const std::string& dosDir);

// The message files of a queue or mailbox directory: its files without
// extension, of any attributes, in name order.
Status ListMessageFiles(const Dos& dos, const std::string& dosDir, std::vector<std::string>* names);

// Joins a directory and a name with exactly one backslash.
std::string JoinDosPath(const std::string& dir, const std::string& name);

}  // namespace orvik::mhs
