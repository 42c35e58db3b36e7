// The mail directory, the gateway directory and NETDIR.TAB's first record.
#include "mail/mail_directory.h"

#include <vector>

#include "mail/netdir_table.h"
#include "platform/ascii_case.h"

namespace orvik {

Status ResolveMailDirectory(const Environment& environment, const NetWare* netware,
                            std::string* mailDir) {
  if (environment.mhsRoot.empty()) return Status::NotFound("MV is not set");
  // MAIL, where it is set, names the mail directory; else it lies below MV.
  const bool named = !environment.mail.empty();
  std::string directory = AsciiUpperCase(named ? environment.mail : environment.mhsRoot);
  NormalizeNetPath(&directory, netware);
  // NormalizeNetPath leaves one closing backslash, so the suffix joins on directly: MV "F:"
  // becomes "F:\" and then "F:\MHS\MAIL\".
  if (!named) directory += "MHS\\MAIL\\";
  // The length is measured after normalising, because a default server name can make the path
  // longer than the variable was. On failure *mailDir keeps its old value.
  if (directory.size() > kMaxMailDirectoryLength) {
    return Status::Invalid("The mail directory " + directory + " is longer than " +
                           std::to_string(kMaxMailDirectoryLength) + " characters");
  }
  *mailDir = directory;
  return Status::Ok();
}

bool FindGatewayDirectory(Dos& dos, const std::string& mailDir, std::string* gatewayName) {
  std::vector<DosDirEntry> entries;
  if (!dos.Search(mailDir + "GATES\\*.", kAttrDirectory, &entries).ok()) return false;
  for (const DosDirEntry& entry : entries) {
    // These entries stand for GATES itself and its parent, so neither can name a gateway.
    if (entry.name == "." || entry.name == "..") continue;
    if (dos.Exists(mailDir + "GATES\\" + entry.name + "\\PUBLIC\\LIBRARY.DAT")) {
      *gatewayName = entry.name;
      return true;
    }
  }
  return false;
}

Status ReadNetDirHeader(Dos& dos, NetWare* netware, const std::string& mailDir,
                        std::string* header) {
  header->clear();
  DosFile table;
  ORVIK_RETURN_IF_ERROR(
      dos.Open(NetDirTablePath(mailDir), DosAccess::kRead, DosShare::kDenyNone, &table));
  // The buffer starts at full record size and is cut to the count read, so a short file gives a
  // short header, which ParseLocalHostRecord rejects.
  std::string bytes(kNetDirRecordSize, '\0');
  size_t total = 0;
  ORVIK_RETURN_IF_ERROR(table.ReadFull(bytes.data(), bytes.size(), &total));
  bytes.resize(total);
  if (netware != nullptr && netware->ConnectionNumber() != 0) {
    // The low byte of the "is this handle remote" answer is the connection.
    int remote = netware->ConnectionOfHostPath(table.hostPath());
    // An answer of 0 leaves the preferred connection as it was; 0x0103 would set connection 3.
    if (remote != 0) netware->SetPreferredConnection(remote & 0xFF);
  }
  // The bytes are handed over once the close has succeeded too; until then *header stays empty.
  ORVIK_RETURN_IF_ERROR(table.Close());
  *header = std::move(bytes);
  return Status::Ok();
}

bool IsSupportedMhsVersion(char letter) {
  return letter == 'A' || letter == 'B' || letter == 'F' || letter == 'G';
}

std::string GatewayDirectoryPath(const std::string& mailDir, const std::string& gatewayName) {
  return mailDir + "GATES\\" + gatewayName + "\\";
}

}  // namespace orvik
