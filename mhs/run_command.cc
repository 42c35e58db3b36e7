// mhs run: starts a gateway's program as MHS does.
#include <string>
#include <vector>

#include "common/text.h"
#include "mhs/commands.h"
#include "mhs/running_marker.h"
#include "platform/process_spawn.h"

namespace orvik::mhs {

namespace {

constexpr const char* kHelp =
    "usage: mhs run GATEWAY [--debug] [--step] [--wait SECONDS]\n"
    "Starts GATES\\<GATEWAY>\\PUBLIC\\INPOST.EXE as MHS does, with the arguments\n"
    "  [DEBUG] [STEP] <gateway directory> <GATEWAY>\n"
    "where the gateway directory is the DOS path with a trailing backslash\n"
    "(F:\\MHS\\MAIL\\GATES\\LIBRARY\\), second to last. While the gateway runs,\n"
    "PUBLIC\\MAISER00.DAT is held exclusively, so mhs deliver waits for it. A\n"
    "gateway that has no INPOST.EXE (the installer ORVIK puts it there) gets\n"
    "orvikgw from mhs's own directory with the same arguments, and a note says so.\n"
    "The environment is passed on; mhs run exits with the program's exit status.\n"
    "options:\n"
    "  --debug           put DEBUG in front of the gateway directory\n"
    "  --step            put STEP in front of the gateway directory\n"
    "  --wait SECONDS    how long to wait while another MHS process holds\n"
    "                    MAISER00.DAT (default 10)\n";

// "/usr/bin/mhs" gives "/usr/bin", and a bare "mhs" gives ".". For "/mhs" the result is empty,
// which still works because the caller appends "/orvikgw".
std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash);
}

}  // namespace

GatewayProgram FindGatewayProgram(MhsContext& context, const MailTree& tree,
                                  const std::string& gateway) {
  GatewayProgram program;
  program.inpost = tree.GatewayQueue(gateway, "PUBLIC") + "\\INPOST.EXE";
  // Resolve both tests for INPOST.EXE and fills in hostPath. If it fails, hostPath is replaced by
  // the path of orvikgw, which is not checked here; a missing one shows only when it is started.
  // The DOS path stays in inpost for the note.
  program.installed = context.dos->Resolve(program.inpost, &program.hostPath).ok();
  if (!program.installed) program.hostPath = DirectoryOf(context.ownPath) + "/orvikgw";
  return program;
}

void NoteStandIn(MhsContext& context, const std::string& command, const GatewayProgram& program) {
  if (program.installed) return;
  std::fprintf(context.err,
               "mhs %s: note: no %s (the installer puts it there); running %s in its place\n",
               command.c_str(), program.inpost.c_str(), program.hostPath.c_str());
}

// The argument order is fixed: the optional words come first, DEBUG before STEP, then the
// directory and the name. The name is passed on as given, so the caller must have put it in upper
// case.
Status StartGateway(MhsContext& context, const MailTree& tree, const std::string& gateway,
                    const GatewayProgram& program, bool debug, bool step, int* exitStatus) {
  SpawnRequest request;
  request.program = program.hostPath;
  request.argv.push_back(program.hostPath);
  if (debug) request.argv.push_back("DEBUG");
  if (step) request.argv.push_back("STEP");
  request.argv.push_back(tree.GatewayDirArgument(gateway));
  request.argv.push_back(gateway);
  request.environment = context.environment;
  // Flushing first puts what was already printed, such as the note about orvikgw, ahead of the
  // program's own output.
  std::fflush(context.out);
  std::fflush(context.err);
  return SpawnAndWait(request, exitStatus);
}

// Checks everything that can be checked without waiting, then takes the marker, runs the program
// and gives the marker back. Its result is the program's own exit status unless a step of mhs
// itself fails.
int RunCommand(MhsContext& context, const Arguments& arguments) {
  const std::string command = "run";
  CommandOptions options;
  double waitSeconds = 0;
  bool done = false;
  int exit = ParseMarkerCommandOptions(context, command, kHelp,
                                       {{"debug", false, false}, {"step", false, false}}, arguments,
                                       &options, &waitSeconds, &done);
  if (done) return exit;
  if (options.positionals().size() != 1) {
    return UsageError(context, command, "name one gateway");
  }
  std::string gateway = UpperCase(options.positionals()[0]);
  if (!IsValidMhsName(gateway)) {
    return UsageError(context, command, "\"" + gateway + "\" is not a gateway name");
  }
  Dos& dos = *context.dos;
  MailTree tree;
  Status status = OpenMailTree(context, true, &tree);
  if (!status.ok()) return Fail(context, command, status);
  if (!dos.IsDirectory(tree.GatewayDir(gateway))) {
    return Fail(context, command,
                Status::NotFound("no gateway " + gateway + " (" + tree.GatewayDir(gateway) +
                                 " does not exist)"));
  }

  const GatewayProgram program = FindGatewayProgram(context, tree, gateway);
  NoteStandIn(context, command, program);
  DosFile marker;
  // The marker must be held before the program starts, or another process could work on the queues
  // while the gateway does. If it cannot be had within waitSeconds, the program is not started.
  status = HoldRunningMarker(dos, tree, waitSeconds, &marker);
  if (!status.ok()) return Fail(context, command, status);
  int programStatus = 0;
  status = StartGateway(context, tree, gateway, program, options.Has("debug"), options.Has("step"),
                        &programStatus);
  // Closed before either status is looked at, so the marker is released even when the program
  // could not be started. A failed start is then reported ahead of a failed close.
  Status released = marker.Close();
  if (!status.ok()) return Fail(context, command, status);
  if (!released.ok()) return Fail(context, command, released);
  return programStatus;
}

}  // namespace orvik::mhs
