/*
 * Reads host files in blocks and writes DOS files through a PendingFile. Each writer follows the
 * same order: Begin in the target directory, write all the bytes, then publish. Any error returns
 * before the publish step, so the final name is not given to incomplete contents. ReadHost serves
 * both the read into memory and the streamed copy.
 */
#include "mhs/file_copy.h"

#include <vector>

namespace orvik::mhs {

namespace {

constexpr size_t kCopyBlock = 64 * 1024;

// Reads the open host file to its end, appending to *bytes, or hands each
// block to `pending` when one is given.
Status ReadToEnd(FileSystem& fs, int fd, const std::string& what, std::string* bytes,
                 PendingFile* pending, uint64_t* size) {
  // Exactly one destination is used: with no pending file, bytes must not be null. A short read is
  // not the end, only a read of 0 is; 150,000 bytes may arrive as 65,536, 65,536 and 18,928. The
  // size is stored only after the whole file has been read.
  std::vector<char> block(kCopyBlock);
  uint64_t total = 0;
  while (true) {
    size_t got = 0;
    Status status = fs.Read(fd, block.data(), block.size(), &got);
    if (!status.ok()) return status.WithContext(what);
    if (got == 0) break;
    total += got;
    if (pending != nullptr) {
      ORVIK_RETURN_IF_ERROR(pending->file().Write(block.data(), got));
    } else {
      bytes->append(block.data(), got);
    }
  }
  if (size != nullptr) *size = total;
  return Status::Ok();
}

Status ReadHost(FileSystem& fs, const std::string& hostPath, const std::string& what,
                std::string* bytes, PendingFile* pending, uint64_t* size) {
  HostFileInfo info;
  Status status = fs.Stat(hostPath, &info);
  // A failed Stat is passed over here because the Open below then reports the error.
  if (status.ok() && !info.isRegular) return Status::Invalid(what + ": not a regular file");
  int fd = -1;
  status = fs.Open(hostPath, kOpenRead, &fd);
  if (!status.ok()) return status.WithContext(what);
  status = ReadToEnd(fs, fd, what, bytes, pending, size);
  // The file is closed after a failed read as well, and the read error wins over a close error. A
  // close error alone still fails the call.
  Status closed = fs.Close(fd);
  if (status.ok() && !closed.ok()) status = closed.WithContext(what);
  return status;
}

}  // namespace

bool IsDosPath(const std::string& path) {
  // The length is tested first, so the second character can be looked at even for an empty path.
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

Status ResolveSourcePath(Dos& dos, const std::string& path, std::string* hostPath) {
  if (!IsDosPath(path)) {
    *hostPath = path;
    return Status::Ok();
  }
  Status status = dos.Resolve(path, hostPath);
  if (!status.ok()) return status.WithContext(path);
  return Status::Ok();
}

Status ReadWholeHostFile(FileSystem& fs, const std::string& hostPath, std::string* bytes) {
  // Earlier contents are dropped because the reader appends. After a failure the string may hold
  // the part read so far.
  bytes->clear();
  return ReadHost(fs, hostPath, hostPath, bytes, nullptr, nullptr);
}

Status PublishUniqueFile(Dos& dos, const std::string& dosDir, const std::string& bytes,
                         std::string* name) {
  PendingFile pending;
  ORVIK_RETURN_IF_ERROR(pending.Begin(dos, dosDir));
  ORVIK_RETURN_IF_ERROR(pending.Write(bytes));
  return pending.PublishUnique(dosDir, name);
}

Status PublishNewFile(Dos& dos, const std::string& dosPath, const std::string& bytes) {
  // The temporary file is begun in the directory of the final name: "F:\PUB\A.DAT" gives "F:\PUB".
  size_t slash = dosPath.find_last_of('\\');
  std::string dir = slash == std::string::npos ? std::string() : dosPath.substr(0, slash);
  // In DOS "F:" alone means the current directory of that drive, so the backslash has to be put
  // back.
  if (dir.size() == 2) dir += "\\";  // "F:" + "\NAME": the drive's root
  PendingFile pending;
  ORVIK_RETURN_IF_ERROR(pending.Begin(dos, dir));
  ORVIK_RETURN_IF_ERROR(pending.Write(bytes));
  return pending.Publish(dosPath);
}

Status CopyToUniqueName(Dos& dos, const std::string& sourceHostPath, const std::string& dosDir,
                        std::string* name, uint64_t* size) {
  PendingFile pending;
  ORVIK_RETURN_IF_ERROR(pending.Begin(dos, dosDir));
  // The blocks go straight to the pending file, so memory use does not grow with the file. The
  // size may be null; otherwise it is set before publishing and can be filled in even when
  // publishing fails.
  ORVIK_RETURN_IF_ERROR(
      ReadHost(dos.fs(), sourceHostPath, sourceHostPath, nullptr, &pending, size));
  return pending.PublishUnique(dosDir, name);
}

}  // namespace orvik::mhs
