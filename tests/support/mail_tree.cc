/*
 * Builds a temporary directory tree that plays the part of a DOS mail drive, and runs programs on
 * it as child processes. The constructor creates the tree; the path helpers then derive host paths
 * and DOS paths from the same options, and Environment passes on the drive mapping that ties the
 * two together. RunGateway, RunGatewayWith and Run all end in RunProgram, which filters the
 * inherited environment and captures both output streams through temporary files. Tests put files
 * in place before a run and read the results back with the same helpers afterwards.
 */
#include "tests/support/mail_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/text.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/process_spawn.h"

namespace orvik::testing {
namespace fs = std::filesystem;

namespace {

// Entries are whole "NAME=value" strings, so the test is on prefixes. The fixed names include the
// "=", so "MAIL=" does not match "MAILER=x", while "ORVIK_" matches a whole family of variables.
bool IsScrubbed(const std::string& entry) {
  static const char* const kNames[] = {"MV=", "MAIL=", "LIBPWD="};
  if (entry.rfind("ORVIK_", 0) == 0) return true;
  for (const char* name : kNames) {
    if (entry.rfind(name, 0) == 0) return true;
  }
  return false;
}

// Turns "PUBLIC\A.MSG" into "PUBLIC/A.MSG". Letter case is kept, and it matters on a
// case-sensitive host file system.
std::string SlashPath(const std::string& relative) {
  std::string path = relative;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// mkstemp creates the file as well as naming it, which reserves the name for this process. Only
// the name is needed, so the descriptor is closed at once; the caller must unlink the file.
std::string TempFileName(const char* tag) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/orvik-" + tag + "-XXXXXX";
  // mkstemp overwrites the X's in place, so it needs a writable copy ending in NUL.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd >= 0) close(fd);
  return buffer.data();
}

}  // namespace

std::string BinPath(const std::string& name) { return std::string(ORVIK_BIN_DIR) + "/" + name; }

namespace {

// The child writes to files, not pipes, so it cannot block on a full pipe while this process waits
// for it to end. If the program cannot be started, the test fails and exitStatus keeps its initial
// -1.
ProgramResult RunProgramReading(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& env, const std::string& inputFile) {
  ProgramResult result;
  std::vector<std::string> environment;
  for (const std::string& entry : ReadEnvironment().variables) {
    if (!IsScrubbed(entry)) environment.push_back(entry);
  }
  // An entry of `env` first removes what has the same name, so the last one given wins and no name
  // occurs twice. With "ORVIK_NOW=a" followed by "ORVIK_NOW=b", only the second is left. An entry
  // without "=" is dropped. Scrubbing was applied to the inherited variables alone, so ORVIK_
  // entries given here get through.
  for (const std::string& entry : env) {
    size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    std::string name = entry.substr(0, equals + 1);
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                                     [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
                      environment.end());
    environment.push_back(entry);
  }
  SpawnRequest request;
  request.program = program;
  // argv[0] is the program itself, by convention; the caller's arguments start at argv[1].
  request.argv.push_back(program);
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.environment = std::move(environment);
  request.inputFile = inputFile;
  request.outputFile = TempFileName("out");
  request.errorFile = TempFileName("err");
  SpawnResult spawned;
  Status status = SpawnAndWait(request, &spawned);
  if (!status.ok()) {
    ADD_FAILURE() << "cannot start " << program << ": " << status.message();
  } else {
    result.exitStatus = spawned.exitStatus;
  }
  result.out = ReadHostFile(request.outputFile);
  result.err = ReadHostFile(request.errorFile);
  unlink(request.outputFile.c_str());
  unlink(request.errorFile.c_str());
  return result;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
  return RunProgramReading(program, args, env, "/dev/null");
}

// The input must be complete on disk before the child starts, since the child reads the file
// directly and sees its end as end of input.
ProgramResult RunProgramWithInput(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env, const std::string& input) {
  const std::string inputFile = TempFileName("in");
  WriteHostFile(inputFile, input);
  ProgramResult result = RunProgramReading(program, args, env, inputFile);
  unlink(inputFile.c_str());
  return result;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The empty line is written even without headers, because it is what separates them from the text:
// no headers and the text "hi" give "SMF-70", an empty line and "hi".
std::string SmfMessage(const std::vector<std::string>& headerLines, const std::string& text) {
  std::string message = "SMF-70\r\n";
  message += CrLfLines(headerLines);
  message += "\r\n";
  message += text;
  return message;
}

std::string NetdirRecord(const std::string& hostName, const std::string& description,
                         const std::string& adminName, char versionLetter) {
  // The record starts as all NULs, so a value shorter than its field is terminated and padded
  // without further work.
  std::string record(128, '\0');
  // Replaces exactly as many bytes as it writes, so the record stays 128 bytes long and later
  // offsets do not shift. "HQ" at 118 fills bytes 118 and 119. A description of 25 bytes or more
  // is cut to bytes 21 to 45, without a NUL, and stops just before the field at 46.
  auto put = [&](size_t offset, size_t width, const std::string& value) {
    record.replace(offset, std::min(width, value.size()), value.substr(0, width));
  };
  record[0] = 1;
  put(21, 25, description);
  put(46, 9, adminName);
  record[117] = versionLetter;
  put(118, 9, hostName);
  return record;
}

// Missing parent directories are created and an existing file is replaced. The error code is not
// looked at: if the directory could not be made, opening the file fails and is reported below.
void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(fs::path(hostPath).parent_path(), ec);
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << hostPath;
}

// A missing file and an empty one give the same result; HostFileExists tells them apart.
std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HostFileExists(const std::string& hostPath) {
  std::error_code ec;
  return fs::exists(hostPath, ec);
}

// The file system returns entries in no particular order, so they are sorted to let tests compare
// whole lists. An error ends the loop and leaves the names found so far.
std::vector<std::string> ListHostDirectory(const std::string& hostDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(hostDir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

MailTree::MailTree() : MailTree(Options()) {}

MailTree::MailTree(Options options) : options_(std::move(options)) { Build(); }

MailTree::~MailTree() {
  // Being set is enough: even an empty value keeps the tree.
  if (std::getenv("ORVIK_KEEP_TREE") != nullptr) return;
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void MailTree::Build() {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/orvik-tree-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return;
  }
  // Set before the first MailPath or GatewayPath call, because both build on root_.
  root_ = buffer.data();
  std::error_code ec;
  fs::create_directories(MailPath("PUBLIC"), ec);
  for (const char* sub : {"IN", "OUT", "IPARCEL", "OPARCEL", "PUBLIC"}) {
    fs::create_directories(GatewayPath(sub), ec);
  }
  if (options_.writeNetdir) {
    WriteHostFile(MailPath("PUBLIC/NETDIR.TAB"),
                  NetdirRecord(options_.hostName, options_.hostDescription, options_.adminName));
  }
}

std::string MailTree::DriveMapping() const { return std::string(1, options_.drive) + "=" + root_; }

// GatewayDirDos appends to this directly and relies on the backslash at the end.
std::string MailTree::MailDirDos() const {
  return std::string(1, options_.drive) + ":\\" + options_.mailPath + "\\";
}

std::string MailTree::GatewayDirDos() const {
  return MailDirDos() + "GATES\\" + options_.gateway + "\\";
}

std::string MailTree::MhsRootDos() const {
  // MV names the directory that holds MHS\MAIL ("F:\" for F:\MHS\MAIL); a
  // mail directory elsewhere is named by MAIL instead (see Environment).
  std::string path = options_.mailPath;
  // "MHS\MAIL" loses all its 8 characters and gives "F:\"; "NET\MHS\MAIL" gives "F:\NET\". Other
  // paths stay whole.
  if (IsBelowMhsMail()) path.resize(path.size() - std::string("MHS\\MAIL").size());
  return std::string(1, options_.drive) + ":\\" + path;
}

// MhsRootDos and Environment both decide by this test, so MV is shortened exactly when MAIL is
// left out.
bool MailTree::IsBelowMhsMail() const {
  return orvik::EndsWithIgnoreCase(options_.mailPath, "MHS\\MAIL");
}

std::string MailTree::HostPath(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + SlashPath(relative);
}

std::string MailTree::MailPath(const std::string& relative) const {
  std::string base = HostPath(options_.mailPath);
  return relative.empty() ? base : base + "/" + SlashPath(relative);
}

// With the default options, "OUT/ABC" becomes root_ + "/MHS/MAIL/GATES/LIBRARY/OUT/ABC".
std::string MailTree::GatewayPath(const std::string& relative) const {
  std::string base = MailPath("GATES/" + options_.gateway);
  return relative.empty() ? base : base + "/" + SlashPath(relative);
}

void MailTree::WriteGatewayFile(const std::string& relative, const std::string& bytes) const {
  WriteHostFile(GatewayPath(relative), bytes);
}

std::string MailTree::ReadGatewayFile(const std::string& relative) const {
  return ReadHostFile(GatewayPath(relative));
}

bool MailTree::GatewayFileExists(const std::string& relative) const {
  return HostFileExists(GatewayPath(relative));
}

std::vector<std::string> MailTree::ListGatewayDirectory(const std::string& relative) const {
  return ListHostDirectory(GatewayPath(relative));
}

// Files of the same name in PUBLIC are overwritten, so a test that changes a kit file must do so
// after this call. Subdirectories, the build script and dot files are not copied.
void MailTree::InstallKitFiles() const {
  std::error_code ec;
  for (fs::directory_iterator it(std::string(ORVIK_SOURCE_DIR) + "/kit", ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!it->is_regular_file() || name == "CMakeLists.txt" || name[0] == '.') continue;
    WriteGatewayFile("PUBLIC/" + name, ReadHostFile(it->path().string()));
  }
}

std::string MailTree::QueueMessage(const std::string& name,
                                   const std::vector<std::string>& headerLines,
                                   const std::string& text) const {
  std::string path = GatewayPath("OUT/" + name);
  WriteHostFile(path, SmfMessage(headerLines, text));
  return path;
}

// `extra` goes last because a later entry replaces an earlier one of the same name when the
// program is started; a test can override even the drive mapping this way.
std::vector<std::string> MailTree::Environment(const std::vector<std::string>& extra) const {
  std::vector<std::string> env = {"ORVIK_DRIVES=" + DriveMapping(), "MV=" + MhsRootDos(),
                                  "ORVIK_NOW=" + now, "ORVIK_HEADLESS=1"};
  if (!IsBelowMhsMail())
    env.push_back("MAIL=" + std::string(1, options_.drive) + ":\\" + options_.mailPath);
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

ProgramResult MailTree::RunGateway(const std::vector<std::string>& extraEnv) const {
  return RunGatewayWith({GatewayDirDos()}, extraEnv);
}

ProgramResult MailTree::RunGatewayWith(const std::vector<std::string>& args,
                                       const std::vector<std::string>& extraEnv) const {
  return Run("orvikgw", args, extraEnv);
}

ProgramResult MailTree::Run(const std::string& name, const std::vector<std::string>& args,
                            const std::vector<std::string>& extraEnv) const {
  // The environment is built anew for each run, so a change to `now` takes effect from the next
  // run on.
  return RunProgram(BinPath(name), args, Environment(extraEnv));
}

std::vector<std::string> VisibleDosNames(const std::vector<std::string>& names) {
  std::vector<std::string> visible;
  for (const std::string& name : names) {
    if (IsValidDosName(name)) visible.push_back(name);
  }
  return visible;
}

}  // namespace orvik::testing
