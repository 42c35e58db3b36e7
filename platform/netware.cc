// The NetWare shell stand-in.

#include "platform/netware.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "platform/path_components.h"

namespace orvik {
namespace {

// Strips blanks and tabs only; text made of nothing else comes back empty, which ParseFileServers
// relies on to skip or refuse it.
std::string Trim(const std::string& text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

// An absolute host path with "//", "." and ".." folded, without a trailing
// "/" (except for the root itself). Lexical only: enough to tell whether one
// directory lies under another as the drive map and the server list spell
// them.
std::string NormalizeHostPath(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    char buffer[4096];
    // A relative path is taken from the current directory, or from "/" when that cannot be read.
    // The doubled slash this can give is folded below.
    std::string cwd = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
    absolute = cwd + "/" + absolute;
  }
  std::vector<std::string> parts;
  FoldPathComponents(absolute, "/", &parts);
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits "\\SERVER\rest" into the server name and the rest.
bool SplitUnc(const std::string& unc, std::string* server, std::string* rest) {
  // At least one character of server name must follow the two separators. "\\SRV\SYS\X" gives
  // "SRV" and "SYS\X"; "\\SRV" gives "SRV" and an empty rest.
  if (unc.size() < 3 || !IsSeparator(unc[0]) || !IsSeparator(unc[1]) || IsSeparator(unc[2])) {
    return false;
  }
  size_t end = 2;
  while (end < unc.size() && !IsSeparator(unc[end])) ++end;
  *server = unc.substr(2, end - 2);
  *rest = end < unc.size() ? unc.substr(end + 1) : "";
  return true;
}

// Only the wanted name is upper-cased, so the list must hold upper-case names, as ParseFileServers
// stores them. The result points into the vector and is good only while that is unchanged.
const FileServer* FindServer(const std::vector<FileServer>& servers, const std::string& name) {
  std::string wanted = AsciiUpperCase(name);
  for (const FileServer& server : servers) {
    if (server.name == wanted) return &server;
  }
  return nullptr;
}

// The connection whose directory holds the path; the most specific one when
// server directories nest.
int ConnectionHolding(const std::vector<FileServer>& servers, const std::string& hostPath) {
  // The path must be folded the same way as the stored roots, or "/srv/../srv/mail" would not
  // compare as lying below "/srv".
  std::string path = NormalizeHostPath(hostPath);
  int best = 0;
  size_t bestLength = 0;
  for (size_t i = 0; i < servers.size(); ++i) {
    const std::string& root = servers[i].hostRoot;
    // With roots "/srv" and "/srv/mail", the path "/srv/mail/in" lies under both and the longer
    // root wins. Of two equal roots the first listed stays. Connections count from 1, which leaves
    // 0 for a path under no server.
    if (IsAtOrBelow(path, root) && (best == 0 || root.size() > bestLength)) {
      best = static_cast<int>(i) + 1;
      bestLength = root.size();
    }
  }
  return best;
}

// The characters refused are those that would cut a name short in a UNC path or in the
// SERVER=directory list.
bool ValidServerName(const std::string& name) {
  if (name.empty() || name.size() >= kFileServerNameSize) return false;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\\' || c == '/' || c == ':' || c == '=' || c == '\0') {
      return false;
    }
  }
  return true;
}

}  // namespace

// A server's place in the list becomes its connection number, so the order of entries matters. On
// an error the entries read before the bad one are still in *servers; use the list only when the
// Status is ok.
Status ParseFileServers(const std::string& text, std::vector<FileServer>* servers) {
  servers->clear();
  size_t start = 0;
  // With no ';' left, end is the text's size and start moves one past it, which ends the loop.
  // Empty entries, as in "A=/x;;B=/y", are skipped.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = Trim(text.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    // The first '=' divides the entry, so a directory may itself contain one.
    size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      return Status::Invalid("ORVIK_NETWARE: \"" + entry + "\" is not SERVER=directory");
    }
    FileServer server;
    server.name = AsciiUpperCase(Trim(entry.substr(0, equals)));
    std::string directory = Trim(entry.substr(equals + 1));
    if (!ValidServerName(server.name)) {
      return Status::Invalid("ORVIK_NETWARE: bad server name \"" + server.name + "\"");
    }
    if (directory.empty()) {
      return Status::Invalid("ORVIK_NETWARE: no directory for server " + server.name);
    }
    if (FindServer(*servers, server.name) != nullptr) {
      return Status::Invalid("ORVIK_NETWARE: server " + server.name + " listed twice");
    }
    // FileServerNameTable indexes an array of kMaxFileServers by position without a check of its
    // own, and so depends on this limit.
    if (servers->size() == static_cast<size_t>(kMaxFileServers)) {
      return Status::Invalid("ORVIK_NETWARE: more than 8 servers");
    }
    server.hostRoot = NormalizeHostPath(directory);
    servers->push_back(std::move(server));
  }
  return Status::Ok();
}

NetWare::NetWare(std::vector<FileServer> servers, const DriveMap& drives, FileSystem& fs)
    : servers_(std::move(servers)), fs_(fs) {
  // Each drive's connection is worked out once, here, from its root. It must use servers_, since
  // the parameter has been moved from by now.
  for (int letter = 0; letter < 26; ++letter) {
    const std::string& root = drives.Root(static_cast<char>('A' + letter));
    if (root.empty()) continue;
    driveConnections_[letter] = static_cast<uint8_t>(ConnectionHolding(servers_, root));
  }
}

int NetWare::ConnectionOfHostPath(const std::string& hostPath) const {
  return ConnectionHolding(servers_, hostPath);
}

void NetWare::SetPreferredConnection(int connection) {
  // 0 clears the preference; a number outside the list is ignored and the earlier choice stays.
  if (connection == 0 || (connection >= 1 && connection <= static_cast<int>(servers_.size()))) {
    preferred_ = connection;
  }
}

// Falling back to 1 assumes at least one server, which NewNetWare ensures by returning null for an
// empty list.
int NetWare::DefaultConnection() const { return preferred_ != 0 ? preferred_ : 1; }

std::array<std::string, kMaxFileServers> NetWare::FileServerNameTable() const {
  std::array<std::string, kMaxFileServers> table;
  for (size_t i = 0; i < servers_.size(); ++i) table[i] = servers_[i].name;
  return table;
}

Status NetWare::FileServerFileCopy(DosFile& source, DosFile& destination, uint64_t size,
                                   uint64_t* copied) {
  (void)source;
  (void)destination;
  (void)size;
  *copied = 0;
  return Status::Error(StatusCode::kNotSupported, "file server file copy: not done");
}

// Walks down from the server's directory one component at a time, listing each directory to find
// the host's spelling of the name. *hostPath is written only when the whole path was found.
Status NetWare::ResolveUnc(const std::string& unc, std::string* hostPath) const {
  std::string serverName, rest;
  if (!SplitUnc(unc, &serverName, &rest)) return Status::Invalid(unc + ": not a \\\\SERVER path");
  const FileServer* server = FindServer(servers_, serverName);
  if (server == nullptr) return Status::NotFound(unc + ": no such file server");

  std::vector<std::string> components;
  FoldPathComponents(rest, "\\/", &components);

  std::string path = server->hostRoot;
  for (const std::string& component : components) {
    std::string wanted = AsciiUpperCase(component);
    // "NAME." is NAME without an extension, as DOS writes it.
    if (!wanted.empty() && wanted.back() == '.') wanted.pop_back();
    std::vector<HostDirEntry> entries;
    ORVIK_RETURN_IF_ERROR(fs_.ListDirectory(path, &entries).WithContext(unc));
    std::string match;
    for (const HostDirEntry& entry : entries) {
      // Host names that are not valid DOS names are passed over even when they match. Of
      // "readme.txt" and "README.TXT" the second is taken, as 'R' sorts before 'r'.
      if (AsciiUpperCase(entry.name) != wanted || !IsValidDosName(AsciiUpperCase(entry.name))) continue;
      // Two spellings of one name: take the one in byte order first, so the
      // answer does not depend on the directory's order.
      if (match.empty() || entry.name < match) match = entry.name;
    }
    if (match.empty()) return Status::NotFound(unc + ": not found");
    // A server rooted at "/" needs its own form, or the path would start with "//".
    path = path == "/" ? "/" + match : path + "/" + match;
  }
  *hostPath = path;
  return Status::Ok();
}

std::unique_ptr<NetWare> NewNetWare(const Environment& environment, const DriveMap& drives,
                                    FileSystem& fs) {
  std::vector<FileServer> servers;
  // One bad entry rejects the whole list, so a malformed setting gives the same null as an empty
  // one.
  if (!ParseFileServers(environment.netware, &servers).ok() || servers.empty()) return nullptr;
  return std::make_unique<NetWare>(std::move(servers), drives, fs);
}

// The server name is looked up but the rest is returned as written, neither folded nor checked
// against the disk. The outputs are set only on success.
bool SplitUncPath(const Environment& environment, const std::string& unc, std::string* serverRoot,
                  std::string* rest) {
  std::vector<FileServer> servers;
  if (!ParseFileServers(environment.netware, &servers).ok()) return false;
  std::string serverName, remainder;
  if (!SplitUnc(unc, &serverName, &remainder)) return false;
  const FileServer* server = FindServer(servers, serverName);
  if (server == nullptr) return false;
  *serverRoot = server->hostRoot;
  *rest = remainder;
  return true;
}

bool ResolveUncPath(const Environment& environment, FileSystem& fs, const std::string& unc,
                    std::string* hostPath) {
  // An empty drive map is enough, because ResolveUnc uses the servers and the file system but no
  // drive's connection.
  std::unique_ptr<NetWare> netware = NewNetWare(environment, DriveMap(), fs);
  return netware != nullptr && netware->ResolveUnc(unc, hostPath).ok();
}

}  // namespace orvik
