// Test fixtures: a throw-away mail directory tree in a temporary directory,
// mapped as a DOS drive, with the queue directories of one gateway, and the
// means to run the real programs (orvikgw, mhs, password, ...) on it with a
// clean, fixed environment and to read back what they wrote.
//
// Layout (host paths below root()):  MHS/MAIL/PUBLIC/NETDIR.TAB,
// MHS/MAIL/GATES/<GATEWAY>/{IN,OUT,IPARCEL,OPARCEL,PUBLIC}. The drive letter,
// the mail path and the gateway name can be changed through Options.
#pragma once

#include <string>
#include <vector>

namespace orvik::testing {

struct ProgramResult {
  int exitStatus = -1;  // exit code; 128 + signal number when killed by a signal
  std::string out;      // standard output
  std::string err;      // standard error
};

// Runs `program` with `args` (argv[1..]) and waits for it. The environment is
// the test's own without any ORVIK_*, MV, MAIL or LIBPWD variable, plus `env`
// ("NAME=value" entries). Standard input is /dev/null.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {});

// RunProgram with `input` as the program's standard input (not a terminal:
// each byte is one key for a program that reads keys).
ProgramResult RunProgramWithInput(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env, const std::string& input);

// Path of a program of the build (ORVIK_BIN_DIR + "/" + name).
std::string BinPath(const std::string& name);

// Lines joined with CR LF after each.
std::string CrLfLines(const std::vector<std::string>& lines);

// An SMF-70 message: "SMF-70", the header lines, an empty line, then `text`
// as given (no line end added).
std::string SmfMessage(const std::vector<std::string>& headerLines, const std::string& text);

// The 128-byte first record of NETDIR.TAB describing the local host:
// description at 21 (25 bytes), administrator at 46 (9), MHS version letter
// at 117, host name at 118 (9); each text NUL-terminated when shorter than
// its field.
std::string NetdirRecord(const std::string& hostName, const std::string& description,
                         const std::string& adminName, char versionLetter = 'F');

// Whole-file helpers on host paths.
void WriteHostFile(const std::string& hostPath, const std::string& bytes);
std::string ReadHostFile(const std::string& hostPath);  // empty when missing
bool HostFileExists(const std::string& hostPath);
// Names of the entries of a host directory, sorted; empty when missing.
std::vector<std::string> ListHostDirectory(const std::string& hostDir);
// The names a DOS program (and MHS) can see: valid 8.3 names, so never a
// temporary file's.
std::vector<std::string> VisibleDosNames(const std::vector<std::string>& names);

class MailTree {
 public:
  struct Options {
    char drive = 'F';
    std::string mailPath = "MHS\\MAIL";  // below the drive's root, without slashes at the ends
    std::string gateway = "LIBRARY";
    std::string hostName = "HQ";
    std::string hostDescription = "Head Office";
    std::string adminName = "ADMIN";
    bool writeNetdir = true;
  };

  MailTree();
  explicit MailTree(Options options);
  ~MailTree();  // removes the tree (kept when ORVIK_KEEP_TREE is set)
  MailTree(const MailTree&) = delete;
  MailTree& operator=(const MailTree&) = delete;

  const Options& options() const { return options_; }
  // Host directory mapped as the drive.
  const std::string& root() const { return root_; }
  // "F=/tmp/orvik-xxxx"
  std::string DriveMapping() const;
  // "F:\MHS\MAIL\" and "F:\MHS\MAIL\GATES\LIBRARY\"
  std::string MailDirDos() const;
  std::string GatewayDirDos() const;
  // "F:\MHS" (the MHS root, as MV holds it): the mail path without its last component.
  std::string MhsRootDos() const;
  bool IsBelowMhsMail() const;

  // Host paths: below the drive root, the mail directory, the gateway directory.
  // `relative` uses "/" (or "\") between components.
  std::string HostPath(const std::string& relative) const;
  std::string MailPath(const std::string& relative) const;
  std::string GatewayPath(const std::string& relative) const;

  // Files below the gateway directory ("OUT/ABC", "PUBLIC/LIBRARY.ERR").
  void WriteGatewayFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadGatewayFile(const std::string& relative) const;
  bool GatewayFileExists(const std::string& relative) const;
  std::vector<std::string> ListGatewayDirectory(const std::string& relative) const;

  // Copies the kit's data files (settings, file index, help texts, answer
  // templates: every file of the source tree's kit/ folder) into PUBLIC, as
  // an installed gateway has them.
  void InstallKitFiles() const;

  // Queues a message in OUT under `name`; returns its host path.
  std::string QueueMessage(const std::string& name, const std::vector<std::string>& headerLines,
                           const std::string& text) const;

  // The environment the programs run with: ORVIK_DRIVES, MV, ORVIK_NOW,
  // ORVIK_HEADLESS=1, then `extra` (later entries win).
  std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;
  // Runs build/bin/orvikgw with the gateway directory as its only argument.
  ProgramResult RunGateway(const std::vector<std::string>& extraEnv = {}) const;
  // Runs build/bin/orvikgw with these arguments.
  ProgramResult RunGatewayWith(const std::vector<std::string>& args,
                               const std::vector<std::string>& extraEnv = {}) const;
  // Runs any program of the build (BinPath(name)) in this tree's environment.
  ProgramResult Run(const std::string& name, const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv = {}) const;

  // The fixed run time (ORVIK_NOW); change before running.
  std::string now = "12-21-1994 16:20:05";

 private:
  void Build();
  Options options_;
  std::string root_;
};

// A tree without NETDIR.TAB, for a test that lets `mhs init` write it.
inline MailTree::Options EmptyTreeOptions() {
  MailTree::Options options;
  options.writeNetdir = false;
  return options;
}

}  // namespace orvik::testing
