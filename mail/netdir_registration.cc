#include "mail/netdir_registration.h"

#include "common/text.h"
#include "common/whole_file.h"
#include "mail/table_rewrite.h"

namespace orvik {

namespace {

constexpr const char* kTableName = "NETDIR.TAB";
constexpr const char* kTableBackupName = "NETDIR.BAK";
constexpr const char* kQueueName = "NETMGR.QUE";
constexpr const char* kQueueBackupName = "NETMGR.BAK";

std::string PublicDir(const std::string& mailDir) { return mailDir + "PUBLIC"; }

// Reads the open file whole, lets `change` work on a copy and rewrites the
// file when the copy differs.
template <typename Change>
Status UpdateTableFile(Dos& dos, const std::string& mailDir, DosFile& file, const char* name,
                       const char* backupName, Change change) {
  std::string before;
  ORVIK_RETURN_IF_ERROR(ReadRestOfFile(file, &before));
  std::string after = before;
  ORVIK_RETURN_IF_ERROR(change(&after));
  if (after != before) {
    ORVIK_RETURN_IF_ERROR(
        RewriteTableFile(dos, PublicDir(mailDir), name, backupName, before, after));
  }
  return file.Close();
}

// The queue record for a host just added; a queue that cannot take it is
// noted, not fatal: the host is in the table either way.
void AddQueueRecord(Dos& dos, const std::string& mailDir, const std::string& hostName,
                    HostRegistration* registration) {
  const std::string path = ManagerQueuePath(mailDir);
  DosFile queue;
  Status status = dos.Open(path, DosAccess::kReadWrite, DosShare::kDenyNone, &queue);
  if (status.ok()) {
    status =
        UpdateTableFile(dos, mailDir, queue, kQueueName, kQueueBackupName, [&](std::string* bytes) {
          return AddManagerQueueRecord(bytes, hostName).WithContext(path);
        });
  }
  if (status.ok()) {
    registration->queueRecordAdded = true;
  } else {
    registration->queueNote =
        "no network-manager queue record for the new host " + hostName + ": " + status.message();
  }
}

// A run that added the host and was ended before its queue record leaves
// the table with the host, its backup without it, and the queue silent: the
// record is still owed. Any other table (the host there before the last
// rewrite, or no backup) owes nothing.
bool QueueRecordOwed(Dos& dos, const std::string& mailDir, const std::string& hostName) {
  std::string backup, queue;
  if (!ReadWholeFile(dos, PublicDir(mailDir) + "\\" + kTableBackupName, &backup).ok() ||
      backup.size() < kNetDirRecordSize ||
      !ReadWholeFile(dos, ManagerQueuePath(mailDir), &queue).ok()) {
    return false;
  }
  return IsAdded(PlaceHostRecord(&backup, hostName, "")) && !ManagerQueueAnnounces(queue, hostName);
}

}  // namespace

Status AddDirectoryHost(Dos& dos, const std::string& mailDir, std::string* hostName,
                        const std::string& description, HostRegistration* registration) {
  *registration = HostRegistration();
  *hostName = UpperCase(*hostName);
  DosFile table;
  ORVIK_RETURN_IF_ERROR(
      dos.Open(NetDirTablePath(mailDir), DosAccess::kReadWrite, DosShare::kDenyWrite, &table));
  registration->tableOpened = true;
  ORVIK_RETURN_IF_ERROR(
      UpdateTableFile(dos, mailDir, table, kTableName, kTableBackupName, [&](std::string* bytes) {
        registration->placement = PlaceHostRecord(bytes, *hostName, description);
        return Status::Ok();
      }));
  if (IsAdded(registration->placement) || QueueRecordOwed(dos, mailDir, *hostName)) {
    AddQueueRecord(dos, mailDir, *hostName, registration);
  }
  return Status::Ok();
}

Status RegisterGatewayRecord(Dos& dos, const std::string& mailDir, const std::string& gatewayName,
                             const std::string& description, const std::string& hostName,
                             GatewayRegistration* registration) {
  *registration = GatewayRegistration();
  DosFile table;
  ORVIK_RETURN_IF_ERROR(
      dos.Open(NetDirTablePath(mailDir), DosAccess::kReadWrite, DosShare::kDenyNone, &table));
  registration->tableOpened = true;
  return UpdateTableFile(
      dos, mailDir, table, kTableName, kTableBackupName, [&](std::string* bytes) {
        registration->placement = PlaceGatewayRecord(bytes, gatewayName, description, hostName);
        return Status::Ok();
      });
}

}  // namespace orvik
