/*
 * Picks the command named by the first argument and gives the commands their shared groundwork:
 * option parsing, error output with its exit status, and opening the mail tree. A command parses
 * its options first and returns at once when done is set, then opens the tree, and passes a failed
 * Status to Fail. Nothing is kept between calls; the streams and environment values come in
 * through MhsContext.
 */
#include <cstdlib>
#include <utility>

#include "mhs/commands.h"
#include "mhs/running_marker.h"

namespace orvik::mhs {

namespace {

constexpr const char* kUsage =
    "usage: mhs COMMAND [OPTIONS]\n"
    "MHS stand-in: lays out a mail tree, queues messages, starts gateways and\n"
    "delivers their mail.\n"
    "\n"
    "commands:\n"
    "  init      lay out the mail directory (NETDIR.TAB, NETMGR.QUE, MAISER00.DAT,\n"
    "            gateways, mailboxes)\n"
    "  send      queue one SMF-70 message for a gateway host or a local user\n"
    "  run       start a gateway's PUBLIC\\INPOST.EXE as MHS does\n"
    "  deliver   deliver what the gateways left in their IN queues\n"
    "  watch     MHS in miniature: start each gateway when mail is queued for it,\n"
    "            then deliver its answers, until stopped\n"
    "  mailbox   show what a user has received\n"
    "\n"
    "'mhs COMMAND --help' tells each command's options.\n"
    "\n"
    "environment:\n"
    "  MAIL          the mail directory as a DOS path (F:\\MHS\\MAIL); wins over MV\n"
    "  MV            the DOS directory holding MHS (F:\\); the mail directory is MV\\MHS\\MAIL\\\n"
    "  ORVIK_DRIVES  drive letters mapped to host directories (F=/srv/mhs;G=/mnt/g)\n"
    "  ORVIK_NOW     MM-DD-YYYY HH:MM:SS: the date and time written into messages\n";

}  // namespace

int MhsMain(MhsContext& context, const Arguments& arguments) {
  // A missing command is an error, so the usage goes to the error stream with kExitUsage; when
  // help is asked for, the same text goes to the normal output with kExitOk.
  if (arguments.empty()) {
    std::fputs(kUsage, context.err);
    return kExitUsage;
  }
  const std::string& command = arguments.front();
  Arguments rest(arguments.begin() + 1, arguments.end());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, context.out);
    return kExitOk;
  }
  if (command == "init") return InitCommand(context, rest);
  if (command == "send") return SendCommand(context, rest);
  if (command == "run") return RunCommand(context, rest);
  if (command == "deliver") return DeliverCommand(context, rest);
  if (command == "mailbox") return MailboxCommand(context, rest);
  if (command == "watch") return WatchCommand(context, rest);
  std::fprintf(context.err, "mhs: unknown command \"%s\" (try mhs --help)\n", command.c_str());
  return kExitUsage;
}

int Fail(MhsContext& context, const std::string& command, const Status& status) {
  std::fprintf(context.err, "mhs %s: %s\n", command.c_str(), status.message().c_str());
  return kExitFailed;
}

// For mistakes on the command line; failures while doing the work go through Fail, which has its
// own exit status and gives no hint at --help.
int UsageError(MhsContext& context, const std::string& command, const std::string& message) {
  std::fprintf(context.err, "mhs %s: %s (try mhs %s --help)\n", command.c_str(), message.c_str(),
               command.c_str());
  return kExitUsage;
}

// The caller must return the result when *done is true. It is set first, so the error and help
// returns leave it set, and it is cleared only when the command should go on.
int ParseCommandOptions(MhsContext& context, const std::string& command, const char* help,
                        std::vector<OptionSpec> known, const Arguments& arguments,
                        CommandOptions* options, bool* done) {
  *done = true;
  known.push_back({"help", false, false});
  Status status = options->Parse(known, arguments);
  if (!status.ok()) return UsageError(context, command, status.message());
  // Looked at only after a successful parse, so a faulty command line gets its error even when
  // --help is on it.
  if (options->Has("help")) {
    std::fputs(help, context.out);
    return kExitOk;
  }
  *done = false;
  return kExitOk;
}

// Adds --wait to a command's own options for commands that hold the running marker. *waitSeconds
// has its default before anything is parsed, so it is set on every return.
int ParseMarkerCommandOptions(MhsContext& context, const std::string& command, const char* help,
                              std::vector<OptionSpec> known, const Arguments& arguments,
                              CommandOptions* options, double* waitSeconds, bool* done) {
  *waitSeconds = kDefaultMarkerWaitSeconds;
  known.push_back({"wait", true, false});
  int exit =
      ParseCommandOptions(context, command, help, std::move(known), arguments, options, done);
  // Without --wait the default stands, and exit is kExitOk because parsing went well.
  if (*done || !options->Has("wait")) return exit;
  Status status = ParseSeconds(options->Value("wait"), waitSeconds);
  if (status.ok()) return kExitOk;
  *done = true;
  return UsageError(context, command, status.message());
}

// With mustExist false only the path is worked out, and the directory need not be there yet.
// tree->mailDir is filled in before the existence checks, so it can be set even when an error is
// returned.
Status OpenMailTree(MhsContext& context, bool mustExist, MailTree* tree) {
  std::string source;
  ORVIK_RETURN_IF_ERROR(ResolveMailDirectory(*context.dos, context.mailValue, context.mvValue,
                                             &tree->mailDir, &source));
  if (!mustExist) return Status::Ok();
  if (!context.dos->IsDirectory(tree->mailDir)) {
    return Status::NotFound("mail directory " + tree->mailDir + " (from " + source +
                            ") does not exist (lay it out with mhs init)");
  }
  // The table is checked after the directory, so the message names the outermost thing that is
  // missing.
  if (!context.dos->Exists(tree->DirectoryTablePath())) {
    return Status::NotFound(tree->DirectoryTablePath() +
                            " does not exist (lay the mail tree out with mhs init)");
  }
  return Status::Ok();
}

Status ParseSeconds(const std::string& text, double* seconds) {
  return ParseOptionSeconds("wait", text, 3600, seconds);
}

Status ParseOptionSeconds(const std::string& option, const std::string& text, double most,
                          double* seconds) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // The end test refuses trailing characters as in "10s". An empty text needs its own test, since
  // strtod stops at its terminator, which looks like a full parse. Writing !(value >= 0) also
  // refuses NaN, for which every comparison is false, and infinity fails the upper limit. On error
  // *seconds is left alone.
  if (text.empty() || end == nullptr || *end != '\0' || !(value >= 0) || value > most) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", most);
    return Status::Invalid("--" + option + " needs a number of seconds from 0 to " + limit +
                           ", not \"" + text + "\"");
  }
  *seconds = value;
  return Status::Ok();
}

}  // namespace orvik::mhs
