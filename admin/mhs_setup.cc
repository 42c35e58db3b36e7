// The mail directory and NETDIR.TAB's first record.
#include <string>

#include "admin/startup.h"
#include "mail/mail_directory.h"
#include "mail/netdir_table.h"
#include "platform/ascii_case.h"

namespace orvik {

StartupResult FindMailDirectory(const Environment& environment, AdminContext* context) {
  Status found = ResolveMailDirectory(environment, context->netware, &context->mailDir);
  if (found.IsNotFound()) return StartupFailure(kCannotLocateMhsMessage, false);
  if (!found.ok()) return StartupFailure(found.message() + "\n", true);
  return {};
}

StartupResult ReadMhsSetUp(const Environment& environment, AdminContext* context) {
  StartupResult result = FindMailDirectory(environment, context);
  if (!result.ok) return result;
  std::string header;
  Status read = ReadNetDirHeader(*context->dos, context->netware, context->mailDir, &header);
  // Without the table there is no version letter to go by: say which file
  // failed rather than call the MHS version unsupported.
  if (!read.ok()) {
    return StartupFailure("Cannot read the MHS directory table " + read.message() + "\n", true);
  }
  if (header.size() < kNetDirRecordSize) {
    return StartupFailure("The MHS directory table " + NetDirTablePath(context->mailDir) +
                              " holds " + std::to_string(header.size()) +
                              " bytes, less than its first record of " +
                              std::to_string(kNetDirRecordSize) + "\n",
                          true);
  }
  if (!IsSupportedMhsVersion(header[kLocalHostVersionOffset])) {
    return StartupFailure(kUnsupportedMhsVersionMessage, false);
  }
  if (context->netware != nullptr) {
    int connection = FileServerIdForPath(context->netware, context->mailDir);
    if (connection != 0) context->netware->SetPreferredConnection(connection);
  }
  return result;
}

std::string ReadDefaultHost(Dos& dos, const std::string& mailDir) {
  std::string header;
  // Read without the preferred-server rule: it was applied at start-up.
  if (!ReadNetDirHeader(dos, nullptr, mailDir, &header).ok()) return "";
  if (header.size() <= kLocalHostName.offset) return "";
  std::string host = header.substr(kLocalHostName.offset);
  return AsciiUpperCase(host.substr(0, host.find('\0')));
}

}  // namespace orvik
