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
    "PUBLIC\\MAISER00.DAT is held exclusively, so mhs deliver waits for it. When\n"
    "INPOST.EXE is not installed yet, orvikgw from mhs's own directory is started\n"
    "with the same arguments instead. The environment is passed on; mhs run exits\n"
    "with the program's exit status.\n"
    "options:\n"
    "  --debug           put DEBUG in front of the gateway directory\n"
    "  --step            put STEP in front of the gateway directory\n"
    "  --wait SECONDS    how long to wait while another MHS process holds\n"
    "                    MAISER00.DAT (default 10)\n";

std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash);
}

}  // namespace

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

  std::string program;
  const std::string inpost = tree.GatewayQueue(gateway, "PUBLIC") + "\\INPOST.EXE";
  if (!dos.Resolve(inpost, &program).ok()) {
    program = DirectoryOf(context.ownPath) + "/orvikgw";
    std::fprintf(context.err, "mhs run: %s is not installed yet; starting %s instead\n",
                 inpost.c_str(), program.c_str());
  }
  SpawnRequest request;
  request.program = program;
  request.argv.push_back(program);
  if (options.Has("debug")) request.argv.push_back("DEBUG");
  if (options.Has("step")) request.argv.push_back("STEP");
  request.argv.push_back(tree.GatewayDirArgument(gateway));
  request.argv.push_back(gateway);
  request.environment = context.environment;

  DosFile marker;
  status = HoldRunningMarker(dos, tree, waitSeconds, &marker);
  if (!status.ok()) return Fail(context, command, status);
  std::fflush(context.out);
  std::fflush(context.err);
  int programStatus = 0;
  status = SpawnAndWait(request, &programStatus);
  Status released = marker.Close();
  if (!status.ok()) return Fail(context, command, status);
  if (!released.ok()) return Fail(context, command, released);
  return programStatus;
}

}  // namespace orvik::mhs
