// A mail tree for benchmarking whole gateway runs: prepared once in a
// temporary directory (TMPDIR picks the file system), then copied afresh for
// every run so that each run finds the same files. The copy is made durable
// before the run starts, so no run pays for writing back its own set-up.
//
// The tree's root is drive F: the gateway is F:\MHS\MAIL\GATES\LIBRARY\ and
// the library's files are in F:\LIB, which a copy shares with the prepared
// tree through hard links: the runs only read them, and a big file is not
// copied again for every run.
#pragma once

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace orvik::bench {

namespace fs = std::filesystem;

inline constexpr const char* kGatewayDos = "F:\\MHS\\MAIL\\GATES\\LIBRARY\\";
inline constexpr const char* kGatewayBelowRoot = "MHS/MAIL/GATES/LIBRARY";

inline void WriteBenchFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes `bytes` bytes that no file system can store as holes.
inline bool WriteFilledFile(const fs::path& path, uint64_t bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string block(1 << 20, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('A' + i % 26);
  for (uint64_t left = bytes; left > 0 && out;) {
    const uint64_t now = left < block.size() ? left : block.size();
    out.write(block.data(), static_cast<std::streamsize>(now));
    left -= now;
  }
  return static_cast<bool>(out);
}

// Bytes free for us on the file system holding `path`, as df shows them.
inline uint64_t FreeBytes(const fs::path& path) {
  struct statvfs space;
  if (::statvfs(path.c_str(), &space) != 0) return 0;
  return static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
}

inline void SyncFileSystemOf(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

class GatewayTree {
 public:
  GatewayTree() {
    std::string pattern = (fs::temp_directory_path() / "orvik-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    base_ = pattern;
    prepared_ = base_ / "prepared";
    for (const char* sub : {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"}) {
      fs::create_directories(Gateway(prepared_) / sub);
    }
    fs::create_directories(prepared_ / "LIB");
    std::string record(128, '\0');
    record.replace(21, 11, "Head Office");
    record.replace(46, 5, "ADMIN");
    record[117] = 'F';
    record.replace(118, 2, "HQ");
    WriteBenchFile(prepared_ / "MHS/MAIL/PUBLIC/NETDIR.TAB", record);
    WriteBenchFile(Gateway(prepared_) / "PUBLIC/ATTACHED.MSG",
                   "%keyword%: %desc%\r\nAttached: %attach%\r\n");
    WriteBenchFile(Gateway(prepared_) / "PUBLIC/CONFIG.LIB",
                   "Orvikon\r\nKeyword\r\nDescription\r\n");
  }
  ~GatewayTree() {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }
  GatewayTree(const GatewayTree&) = delete;
  GatewayTree& operator=(const GatewayTree&) = delete;

  static fs::path Gateway(const fs::path& root) { return root / kGatewayBelowRoot; }
  const fs::path& base() const { return base_; }
  const fs::path& prepared() const { return prepared_; }

  // A queued request from pat @ sales asking for the keywords of `subject`.
  void QueueRequest(const std::string& name, const std::string& subject) {
    WriteBenchFile(
        Gateway(prepared_) / "OUT" / name,
        "SMF-70\r\nFrom: pat @ sales\r\nTo: LIBRARY @ HQ\r\nSubject: " + subject + "\r\n\r\n");
  }

  // A fresh copy of the prepared tree, on disk; the previous one is removed.
  const fs::path& FreshCopy() {
    RemoveCopy();
    copy_ = base_ / ("run" + std::to_string(++copies_));
    fs::create_directories(copy_);
    for (const auto& entry : fs::directory_iterator(prepared_)) {
      const fs::path target = copy_ / entry.path().filename();
      if (entry.path().filename() == "LIB") {
        fs::copy(entry.path(), target,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
      } else {
        fs::copy(entry.path(), target, fs::copy_options::recursive);
      }
    }
    SyncFileSystemOf(copy_);
    return copy_;
  }

  void RemoveCopy() {
    if (copy_.empty()) return;
    std::error_code ignored;
    fs::remove_all(copy_, ignored);
    copy_.clear();
  }

 private:
  fs::path base_;
  fs::path prepared_;
  fs::path copy_;
  int copies_ = 0;
};

}  // namespace orvik::bench
