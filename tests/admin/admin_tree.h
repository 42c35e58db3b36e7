// A mail tree for the administration program: MailTree (tests/support) with
// the files start-up looks at: a gateway's PUBLIC\LIBRARY.DAT, MHS's
// running marker MAISER00.DAT, and an installer ORVIK.BAT of the test's own
// in F:\KIT, found through ORVIK_PATH.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/mail_tree.h"

namespace orvik::testing {

class AdminTree : public MailTree {
 public:
  AdminTree() = default;
  explicit AdminTree(Options options) : MailTree(std::move(options)) {}
  ~AdminTree() {
    if (markerFd_ >= 0) close(markerFd_);
  }

  // Marks GATES\<name> as a gateway of ours.
  void InstallGateway(const std::string& name) const {
    WriteHostFile(MailPath("GATES/" + name + "/PUBLIC/LIBRARY.DAT"), "");
  }
  void WriteMhsMarker() const { WriteHostFile(MailPath("PUBLIC/MAISER00.DAT"), ""); }
  // Holds MAISER00.DAT exclusively, as MHS does while it runs.
  bool HoldMhsMarker() {
    WriteMhsMarker();
    markerFd_ = open(MailPath("PUBLIC/MAISER00.DAT").c_str(), O_RDWR);
    return markerFd_ >= 0 && flock(markerFd_, LOCK_EX | LOCK_NB) == 0;
  }
  // F:\KIT\ORVIK.BAT with these lines, run by the command interpreter.
  void WriteInstaller(const std::vector<std::string>& lines) const {
    WriteHostFile(HostPath("KIT/ORVIK.BAT"), CrLfLines(lines));
  }
  std::string InstallerSearchPath() const { return std::string(1, options().drive) + ":\\KIT"; }

  // The environment for orvikadm: the tree's, with ORVIK_PATH reaching the
  // installer and without ORVIK_HEADLESS unless asked for.
  std::vector<std::string> AdminEnvironment(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> env;
    for (const std::string& entry : Environment()) {
      if (entry.rfind("ORVIK_HEADLESS=", 0) != 0) env.push_back(entry);
    }
    env.push_back("ORVIK_PATH=" + InstallerSearchPath());
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }
  ProgramResult RunAdmin(const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {}) const {
    return RunProgram(BinPath("orvikadm"), args, AdminEnvironment(extraEnv));
  }

 private:
  int markerFd_ = -1;
};

}  // namespace orvik::testing
