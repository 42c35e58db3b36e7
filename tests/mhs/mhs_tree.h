// Fixture for the mhs end-to-end tests: an empty temporary drive F: with
// MV=F:\, laid out by the real `mhs init` (host HQ, administrator ADMIN,
// gateway LIBRARY, users BOB and CAROL), and the means to run mhs on it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/mail_tree.h"

namespace orvik::testing {

class MhsTest : public ::testing::Test {
 protected:
  MhsTest() : tree_(EmptyTreeOptions()) {}

  void SetUp() override {
    ProgramResult init = Mhs({"init", "--gateway", "LIBRARY", "--user", "BOB", "--user", "CAROL"});
    ASSERT_EQ(init.exitStatus, 0) << init.err;
  }

  ProgramResult Mhs(const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv = {}) const {
    return tree_.Run("mhs", args, extraEnv);
  }

  // Host path below the mail directory ("GATES/LIBRARY/OUT").
  std::string Mail(const std::string& relative) const { return tree_.MailPath(relative); }
  std::vector<std::string> List(const std::string& relative) const {
    return ListHostDirectory(Mail(relative));
  }
  std::string Read(const std::string& relative) const { return ReadHostFile(Mail(relative)); }
  void Write(const std::string& relative, const std::string& bytes) const {
    WriteHostFile(Mail(relative), bytes);
  }
  // Gives a file below the mail directory the modification time `seconds`
  // (since the epoch), as if it had been delivered then.
  void SetDeliveryTime(const std::string& relative, int64_t seconds) const {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Mail(relative).c_str(), times, 0), 0) << relative;
  }
  // The only file of a directory, a mailbox's PARCEL directory aside ("" and
  // a test failure when there is not exactly one).
  std::string OnlyFile(const std::string& relative) const {
    std::vector<std::string> names;
    for (const std::string& name : List(relative)) {
      if (name != "PARCEL") names.push_back(name);
    }
    if (names.size() != 1) {
      ADD_FAILURE() << relative << " holds " << names.size() << " files";
      return "";
    }
    return names.front();
  }

  MailTree tree_;
};

}  // namespace orvik::testing
