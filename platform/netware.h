// The NetWare shell stand-in: the few shell services the programs use where
// a NetWare shell is present (connection number, preferred and default
// server, drive connection table, file server name table, server-side file
// copy) and the resolution of "\\SERVER\path" names.
//
// The shell exists only when ORVIK_NETWARE lists file servers as
// "FS1=/srv/fs1;FS2=/srv/fs2": those are connections 1 to 8 in that order.
// A drive of ORVIK_DRIVES whose directory lies under a server's directory is
// connected to that server. The server-side file copy is never done, so
// callers always copy the bytes themselves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/status.h"

namespace orvik {

class DosFile;
class DriveMap;
class FileSystem;

inline constexpr int kMaxFileServers = 8;
// An entry of the shell's file server name table holds a NUL-terminated name.
inline constexpr size_t kFileServerNameSize = 48;

struct FileServer {
  std::string name;      // upper case
  std::string hostRoot;  // absolute host directory
};

// Parses "FS1=/srv/fs1;FS2=/srv/fs2" (";" between entries, blanks around
// them ignored). kInvalidArgument for an entry without "=", an empty or
// over-long name, a name with a blank or a path separator, an empty
// directory, a name listed twice, or more than eight servers.
Status ParseFileServers(const std::string& text, std::vector<FileServer>* servers);

class NetWare {
 public:
  // `drives` gives the drive connection table; `fs` is used to resolve
  // "\\SERVER\path" names and must outlive the object.
  NetWare(std::vector<FileServer> servers, const DriveMap& drives, FileSystem& fs);

  const std::vector<FileServer>& servers() const { return servers_; }

  // The station's connection number (the "is a shell loaded" question):
  // never 0 while the shell is present.
  int ConnectionNumber() const { return 1; }

  // The "is this handle remote" question for an open file: the connection of
  // the server whose directory holds the file's host path, 0 when none does.
  int ConnectionOfHostPath(const std::string& hostPath) const;

  // Sets the preferred connection; 0 clears it. A number that names no
  // server is ignored.
  void SetPreferredConnection(int connection);
  // The preferred connection when one is set, else connection 1.
  int DefaultConnection() const;

  // One byte per drive letter, A first: the connection the drive is on, 0
  // for a local or unmapped drive.
  std::array<uint8_t, 26> DriveConnectionTable() const { return driveConnections_; }

  // The names of connections 1 to 8 (entry 0 is connection 1); empty for an
  // unused connection.
  std::array<std::string, kMaxFileServers> FileServerNameTable() const;

  // Server-side copy of `size` bytes from the start of one file to the start
  // of another. Never done here: always kNotSupported with *copied 0.
  Status FileServerFileCopy(DosFile& source, DosFile& destination, uint64_t size, uint64_t* copied);

  // Host path of an existing "\\SERVER\path" ("/" also separates), found
  // component by component without regard to case; only names that are
  // valid 8.3 DOS names are seen, and ".." never leaves the server's
  // directory. kNotFound for an unknown server or a missing entry,
  // kInvalidArgument when the text is not of that form.
  Status ResolveUnc(const std::string& unc, std::string* hostPath) const;

 private:
  std::vector<FileServer> servers_;
  std::array<uint8_t, 26> driveConnections_{};
  FileSystem& fs_;
  int preferred_ = 0;
};

// The shell as ORVIK_NETWARE (environment.netware) describes it, with the
// drive connection table of `drives`; `fs` resolves "\\SERVER\path" names
// and must outlive it. nullptr (no shell) when ORVIK_NETWARE is unset, empty
// or malformed.
std::unique_ptr<NetWare> NewNetWare(const Environment& environment, const DriveMap& drives,
                                    FileSystem& fs);

// For the DOS layer. Splits "\\SERVER\rest" into the host directory of a
// server listed in ORVIK_NETWARE and the rest of the path as written
// ("SYS\MHS"; empty for the server itself). False when the text is not a UNC
// path, NetWare is absent, or the server is not listed.
bool SplitUncPath(const Environment& environment, const std::string& unc, std::string* serverRoot,
                  std::string* rest);

// For the DOS layer: the host path of an existing UNC path, as
// NetWare::ResolveUnc on `fs` with ORVIK_NETWARE's servers. False when it
// cannot be resolved.
bool ResolveUncPath(const Environment& environment, FileSystem& fs, const std::string& unc,
                    std::string* hostPath);

}  // namespace orvik
