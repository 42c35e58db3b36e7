// The command interpreter: runs a DOS command line without any shell. The
// line is split at blanks; ">file", ">>file", "<file" and NUL redirect; the
// program is found as a DOS path or on the search path (current DOS
// directory, ORVIK_PATH, host PATH; trying .COM, .EXE, .BAT and the bare
// name) and started with posix_spawn; the caller waits for it. Arguments that
// are DOS paths on mapped drives are handed on as host paths. Any other text,
// such as ";", "|", "&&", "$(...)" or backquotes, reaches the program as plain
// argument text.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

Status ParseCommandLine(const std::string& line, ParsedCommand* command);

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs the line and waits. kNotFound when the program cannot be found,
  // another error when it cannot be started or a redirection file cannot be
  // opened; otherwise OK with the program's exit status.
  virtual Status Run(const std::string& commandLine, int* exitStatus) = 0;
};

std::unique_ptr<CommandInterpreter> NewCommandInterpreter(Dos& dos);

}  // namespace orvik
