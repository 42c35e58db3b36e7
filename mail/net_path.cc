// Canonical network paths and the file server a path lies on.
#include <array>
#include <string>

#include "mail/mail_directory.h"
#include "platform/ascii_case.h"

namespace orvik {
namespace {

// Connections count from 1 and the name table from 0, hence the subtraction. A null shell or a
// connection outside 1 to kMaxFileServers gives an empty name.
std::string DefaultServerName(const NetWare* netware) {
  if (netware == nullptr) return "";
  int connection = netware->DefaultConnection();
  if (connection < 1 || connection > kMaxFileServers) return "";
  return netware->FileServerNameTable()[static_cast<size_t>(connection - 1)];
}

}  // namespace

void NormalizeNetPath(std::string* path, const NetWare* netware) {
  std::string text = AsciiUpperCase(path->substr(0, path->find_first_of(" \t")));
  size_t colon = text.find(':');
  // A colon anywhere but after a drive letter makes a NetWare path.
  if (colon != std::string::npos && colon != 1) {
    size_t separator = text.find_first_of("\\/");
    // In "FS1/SYS:MHS" the separator at 3 precedes the colon at 7, so FS1 is the server; in
    // "SYS:MHS/MAIL" it follows the colon, so the default server is put in front.
    bool namesServer = separator != std::string::npos && separator < colon;
    std::string unc = "\\\\";
    if (!namesServer) unc += DefaultServerName(netware) + "\\";
    unc += text;
    std::string tail;
    // Starting at 2 keeps the leading pair of backslashes out of the merging. Colons become
    // backslashes too, so "SYS:\MHS" turns into "SYS\MHS" with a single separator.
    for (size_t i = 2; i < unc.size(); ++i) {
      char c = unc[i] == '/' || unc[i] == ':' ? '\\' : unc[i];
      if (c == '\\' && !tail.empty() && tail.back() == '\\') continue;
      tail.push_back(c);
    }
    text = unc.substr(0, 2) + tail;
  }
  while (!text.empty() && text.back() == '\\') text.pop_back();
  *path = text + "\\";
}

int FileServerIdForPath(const NetWare* netware, const std::string& path) {
  if (netware == nullptr || path.size() < 2) return 0;
  std::string upper = AsciiUpperCase(path);
  if (upper[1] == ':') {
    char letter = upper[0];
    if (letter < 'A' || letter > 'Z') return 0;
    return netware->DriveConnectionTable()[static_cast<size_t>(letter - 'A')];
  }
  if (upper[1] != '\\' || upper.size() < 3) return 0;
  size_t end = upper.find('\\', 2);
  std::string server = upper.substr(2, end == std::string::npos ? std::string::npos : end - 2);
  std::array<std::string, kMaxFileServers> names = netware->FileServerNameTable();
  for (size_t i = 0; i < names.size(); ++i) {
    // A name table entry holds no more than its 48 bytes, the NUL included.
    std::string name = AsciiUpperCase(names[i].substr(0, kFileServerNameSize - 1));
    // Empty table slots are passed over, or a path with an empty server part would match one.
    // Index 0 is connection 1.
    if (!name.empty() && name == server) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace orvik
