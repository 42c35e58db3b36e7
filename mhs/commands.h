// The mhs subcommands. Each takes the arguments after its name, writes its
// results on `out` and its complaints on `err` (lines ending in LF), and
// gives the exit status: 0 done, 1 failed, 2 bad command line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "mhs/command_options.h"
#include "mhs/mail_tree.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::mhs {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct MhsContext {
  Dos* dos = nullptr;
  Clock* clock = nullptr;
  std::FILE* in = stdin;
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  const char* mailValue = nullptr;       // environment variable MAIL
  const char* mvValue = nullptr;         // environment variable MV
  std::string ownPath;                   // host path of the mhs executable
  std::vector<std::string> environment;  // "NAME=value": passed on to the programs mhs starts
};

using Arguments = std::vector<std::string>;

int InitCommand(MhsContext& context, const Arguments& arguments);
int SendCommand(MhsContext& context, const Arguments& arguments);
int RunCommand(MhsContext& context, const Arguments& arguments);
int DeliverCommand(MhsContext& context, const Arguments& arguments);
int MailboxCommand(MhsContext& context, const Arguments& arguments);
int WatchCommand(MhsContext& context, const Arguments& arguments);

// The whole program: argv[1..] with the subcommand first.
int MhsMain(MhsContext& context, const Arguments& arguments);

// --- shared by the subcommands ---

// Prints "mhs <command>: <message>" on err; gives kExitFailed.
int Fail(MhsContext& context, const std::string& command, const Status& status);
// Prints the complaint and a pointer to --help; gives kExitUsage.
int UsageError(MhsContext& context, const std::string& command, const std::string& message);
// Parses the options; prints the help text for --help (*done set, kExitOk)
// or the complaint (*done set, kExitUsage).
int ParseCommandOptions(MhsContext& context, const std::string& command, const char* help,
                        std::vector<OptionSpec> known, const Arguments& arguments,
                        CommandOptions* options, bool* done);
// As ParseCommandOptions for a command that holds PUBLIC\MAISER00.DAT: the
// options `known` and --wait SECONDS, whose value (the default wait when it
// is not given) goes to *waitSeconds; a bad value is a usage error.
int ParseMarkerCommandOptions(MhsContext& context, const std::string& command, const char* help,
                              std::vector<OptionSpec> known, const Arguments& arguments,
                              CommandOptions* options, double* waitSeconds, bool* done);
// The mail tree from MAIL / MV; with mustExist, the mail directory and its
// PUBLIC\NETDIR.TAB must be there.
Status OpenMailTree(MhsContext& context, bool mustExist, MailTree* tree);
// Seconds from a --wait value.
Status ParseSeconds(const std::string& text, double* seconds);
// Seconds from the value of option --<option>, at most `most`.
Status ParseOptionSeconds(const std::string& option, const std::string& text, double most,
                          double* seconds);

// The program MHS starts for a gateway: its PUBLIC\INPOST.EXE, or while
// that is not installed, orvikgw beside mhs.
struct GatewayProgram {
  std::string hostPath;
  bool installed = false;  // false: the orvikgw stand-in
  std::string inpost;      // the DOS path of INPOST.EXE, for the note
};
GatewayProgram FindGatewayProgram(MhsContext& context, const MailTree& tree,
                                  const std::string& gateway);
// The note that the stand-in runs in INPOST.EXE's place ("mhs <command>:
// note: ..."), said once where it applies.
void NoteStandIn(MhsContext& context, const std::string& command, const GatewayProgram& program);
// Starts the gateway's program with [DEBUG] [STEP] <gateway directory>
// <gateway> and the environment of mhs, and waits for it. The caller holds
// the running marker.
Status StartGateway(MhsContext& context, const MailTree& tree, const std::string& gateway,
                    const GatewayProgram& program, bool debug, bool step, int* exitStatus);

struct DeliveryCounts {
  int taken = 0;
  int toMailboxes = 0;
  int toGateways = 0;
  int errorReports = 0;
  int setAside = 0;
  bool routed = false;  // the directory table was read: delivery began
};
// Delivers what every gateway left in IN (see mhs deliver --help). The
// caller holds the running marker. A failure stops the delivery, *counts
// telling what was done before it.
Status DeliverQueues(MhsContext& context, const MailTree& tree, DeliveryCounts* counts);
// "Delivered 2 messages: 1 to mailboxes, ..."
std::string DeliverySummary(const DeliveryCounts& counts);

}  // namespace orvik::mhs
