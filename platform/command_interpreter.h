// The command interpreter: runs a DOS command line without any shell. The
// line is split at blanks; ">file", ">>file", "<file" and NUL redirect; the
// program is found as a DOS path or on the search path (current DOS
// directory, ORVIK_PATH, host PATH; trying .COM, .EXE, .BAT and the bare
// name) and started with posix_spawn; the caller waits for it. Arguments that
// are DOS paths on mapped drives are handed on as host paths. Any other text,
// such as ";", "|", "&&", "$(...)" or backquotes, reaches the program as plain
// argument text.
//
// A .BAT file that is found is not handed to any shell either: its lines are
// run one by one through this same interpreter, with %0 to %9 standing for
// the batch's own name and arguments.
//
// A command may have a time limit (ORVIK_COMMAND_TIMEOUT for the programs'
// interpreter): it then runs in a process group of its own, and when it is
// still running at the limit (a batch file: all its lines together) the whole
// group is killed, so that a command that never ends cannot hold its caller
// for ever.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/status.h"

namespace orvik {

class Dos;

struct ParsedCommand {
  std::string program;                 // as written
  std::vector<std::string> arguments;  // as written, without redirections
  std::string inputFile;               // "<file", empty when none ("NUL" kept as written)
  std::string outputFile;              // ">file" / ">>file", empty when none
  bool appendOutput = false;
};

// Splits a command line. Blanks (space, tab, CR, LF) separate words; ">",
// ">>" and "<" start a redirection wherever they stand, as in DOS, and take
// the following word (with or without blanks between) as the file name.
// When a stream is redirected twice the last one counts. kInvalidArgument for
// a line without a program or a redirection without a file name.
Status ParseCommandLine(const std::string& line, ParsedCommand* command);

// True when a redirection file name stands for the null device: "NUL",
// "NUL:" or "NUL" with an extension or a directory, in any case.
bool IsNullDevice(const std::string& name);

// Where bare program names are looked for after the current DOS directory.
struct SearchPath {
  std::vector<std::string> dosDirectories;   // ORVIK_PATH, DOS form
  std::vector<std::string> hostDirectories;  // PATH, host form
};

// ORVIK_PATH (";" between entries) and PATH (":" between entries). Empty
// entries are dropped: an empty host PATH entry would mean "the current
// directory", which is never searched implicitly.
SearchPath SearchPathFromEnvironment(const Environment& environment);

// Seconds a command may run when ORVIK_COMMAND_TIMEOUT does not say otherwise.
inline constexpr int kDefaultCommandTimeLimit = 600;

// The time limit ORVIK_COMMAND_TIMEOUT gives: the default when empty, else a
// whole number of seconds from 1 to 86400 written in digits alone;
// kInvalidArgument for anything else.
Status ParseCommandTimeLimit(const std::string& text, int* seconds);

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs the line and waits. kNotFound when the program cannot be found,
  // another error when it cannot be started or a redirection file cannot be
  // opened, kTimedOut when it was killed at the time limit; otherwise OK with
  // the program's exit status (128 + the signal number when a signal ended it).
  virtual Status Run(const std::string& commandLine, int* exitStatus) {
    return RunWithArguments(commandLine, {}, exitStatus);
  }
  // Run, with `extraArguments` handed to the program after the line's own
  // exactly as given: never split, never taken for a redirection or a DOS
  // path (a batch file does not receive them).
  virtual Status RunWithArguments(const std::string& commandLine,
                                  const std::vector<std::string>& extraArguments,
                                  int* exitStatus) = 0;

  // Starts the program at a host path directly (no search, no
  // redirection) with the arguments exactly as given, and waits for it
  // however long it takes, in this process's group (a program that takes
  // the terminal, or the gateway started by its launcher): the DOS "load and
  // execute" call. Errors and exit status as for Run.
  virtual Status RunProgram(const std::string& hostProgram,
                            const std::vector<std::string>& arguments, int* exitStatus) {
    (void)hostProgram;
    (void)arguments;
    (void)exitStatus;
    return Status::Error(StatusCode::kNotSupported, "running a program directly");
  }
};

// An interpreter on the DOS view `dos` (which must outlive it). The programs
// it starts get `variables` ("NAME=value") as their whole environment; the
// commands of Run have `timeLimitSeconds` (0: none).
std::unique_ptr<CommandInterpreter> NewCommandInterpreter(Dos& dos, SearchPath searchPath,
                                                          std::vector<std::string> variables,
                                                          int timeLimitSeconds = 0);
// The same with the search path and the time limit of `environment` (the
// default for a malformed ORVIK_COMMAND_TIMEOUT, which SystemPlatform
// refuses before), whose variables the programs it starts receive unchanged.
std::unique_ptr<CommandInterpreter> NewCommandInterpreter(Dos& dos, const Environment& environment);

}  // namespace orvik
