// DosTest: what the DOS layer's tests stand on: a throw-away host tree whose
// directory "f" is drive F, the real file system, and a Dos on them. A test
// lays out its files below "f" whenever it likes: unless it is asked to keep
// directories, the DOS layer keeps nothing of one from one call to the next.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/platform/host_tree.h"

namespace orvik::testing {

class DosTest : public ::testing::Test {
 protected:
  DosTest() : fs_(NewRealFileSystem()) {
    tree_.Dir("f");
    MapDrive('F', tree_.Path("f"));
  }

  // Maps one more drive and starts dos_ afresh on every drive mapped so far.
  void MapDrive(char drive, const std::string& hostRoot) {
    drives_.Set(drive, hostRoot);
    dos_ = std::make_unique<Dos>(*fs_, drives_);
  }

  // True when the tree's file system keeps user extended attributes.
  bool SupportsXattrs() { return fs_->SetXattr(tree_.root(), "user.test", "1").ok(); }

  HostTree tree_;
  std::unique_ptr<FileSystem> fs_;
  DriveMap drives_;
  std::unique_ptr<Dos> dos_;
};

// DOS file times are the host's local time, and the DOS layer has no seam
// for the time zone: tests that compare times run in UTC.
inline void UseUtcAsLocalTime() {
  setenv("TZ", "UTC0", 1);
  tzset();
}

}  // namespace orvik::testing
