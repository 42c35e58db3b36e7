// pkzip: the archiver the gateway runs for compressed answers (found as
// PKZIP on the command interpreter's search path). `pkzip --help` says what
// it takes and does.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gateway/pkzip/archiver.h"
#include "platform/system_platform.h"

namespace {

// Printed alone or after a message for a wrong command line, and above kHelp for the help.
constexpr char kUsage[] = "Usage: PKZIP archive[.] filespec...\n";

constexpr char kHelp[] =
    "Compresses the files that match each file specification into one ZIP\n"
    "archive, deflated at the default level.\n"
    "\n"
    "  archive   the archive's name: a name without extension gets .ZIP, a name\n"
    "            ending in \".\" gets none. An archive of that name is replaced.\n"
    "  filespec  a file name, or a pattern with * and ? matched as DOS matches\n"
    "            it; \"DIR\\\" stands for every file of DIR.\n"
    "\n"
    "Names are DOS paths on the drives of ORVIK_DRIVES (F:\\LIB\\*.TXT) or host\n"
    "paths (/srv/lib/*.TXT, relative to the working directory), whose last part\n"
    "is matched as DOS matches it; only names that are valid DOS 8.3 names are\n"
    "seen. Each file is stored under its DOS name, in upper case and without\n"
    "its directory, with its DOS date and time and its attributes. As PKZIP\n"
    "does by default, hidden and system files and directories are left out.\n"
    "A specification that matches nothing is reported and the others are still\n"
    "archived; two different files of one name are stored once (the first).\n"
    "\n"
    "Exit status 0 when the archive is written. Otherwise a message on standard\n"
    "error and exit status 1 (2 for a wrong command line), and no archive: it\n"
    "is written under a temporary name and renamed into place only when\n"
    "complete, so an archive of that name is left as it was.\n";

// For failures once the command line has been accepted; a wrong command line returns 2 directly
// from main.
int Fail(const std::string& message) {
  std::fprintf(stderr, "pkzip: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Works in three stages: map the names to DOS paths, collect the members of all specifications,
// write the archive. An error in one stage ends the run before the next.
int main(int argc, char** argv) {
  using namespace orvik;
  std::vector<std::string> args(argv + 1, argv + argc);
  // Looks at all arguments before any file is touched; the first help request or unknown option
  // decides. A lone "-" is let through as a name.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h" || arg == "/?") {
      std::printf("%s\n%s", kUsage, kHelp);
      return 0;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "pkzip: %s: unknown option\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  // Needs the archive name and at least one file specification.
  if (args.size() < 2) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }

  // Declared before `dos`, which is built on its file system, and so destroyed after it.
  std::unique_ptr<SystemPlatform> system;
  Status opened = SystemPlatform::Open({.console = false}, &system);
  if (!opened.ok()) return Fail(opened.message());
  const std::vector<std::string> specs(args.begin() + 1, args.end());
  ArchiverNames names;
  Status mapped = MapArchiverNames(system->dos().drives(), args[0], specs, &names);
  if (!mapped.ok()) return Fail(mapped.message());
  // A second DOS layer over the same file system, because names.drives also holds the letters lent
  // to host directories, which the platform's own drive map does not have.
  Dos dos(system->dos().fs(), names.drives);

  std::vector<ArchiveMember> members;
  std::vector<std::string> warnings;
  for (size_t i = 0; i < names.specs.size(); ++i) {
    // The two lists run in step, since MapArchiverNames adds one DOS form for each specification
    // in order. The DOS form is searched, the typed form appears in messages.
    Status added = AddMatchingFiles(dos, names.specs[i], specs[i], &members, &warnings);
    if (!added.ok()) return Fail(added.message());
  }
  // Warnings go out before the archive is written and do not change the exit status.
  for (const std::string& warning : warnings) std::fprintf(stderr, "pkzip: %s\n", warning.c_str());
  // If no specification matched anything, `members` is empty and this fails, giving exit status 1.
  Status written = WriteArchive(dos, names.archive, ArchiveName(args[0]), members);
  if (!written.ok()) return Fail(written.message());
  return 0;
}
