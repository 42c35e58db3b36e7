// The command interpreter: parse, find, redirect, spawn, wait; batch files
// line by line. Nothing here hands text to a shell.

#include "platform/command_interpreter.h"

#include <time.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "platform/process_spawn.h"
#include "platform/program_search.h"

namespace orvik {
namespace {

// Batch files that start batch files: deeper than this is taken for a loop.
constexpr int kMaxBatchDepth = 16;
constexpr char kNullDevice[] = "/dev/null";
constexpr char kEndOfFile = 0x1a;  // DOS text files may end with Ctrl-Z

constexpr uint32_t kOwnerWrite = 0200;
constexpr int kDosAccessDenied = 5;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

Status AccessDenied(const std::string& what) {
  return Status::Error(StatusCode::kAccessDenied, what + ": access denied", kDosAccessDenied);
}

std::string Trim(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  size_t end = text.size();
  while (end > start && IsBlank(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// A descriptor opened through the file-system seam, closed when dropped.
class Handle {
 public:
  explicit Handle(FileSystem& fs) : fs_(fs) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (fd_ >= 0) (void)fs_.Close(fd_);
  }
  Status Open(const std::string& hostPath, unsigned flags) {
    return fs_.Open(hostPath, flags, &fd_);
  }
  int fd() const { return fd_; }

 private:
  FileSystem& fs_;
  int fd_ = -1;
};

// A redirection may create its file, and a program may change any
// directory: what the DOS layer keeps of directories is stale once either
// has happened, so it is dropped when the command is over.
class ForgetDirectoriesWhenDone {
 public:
  explicit ForgetDirectoriesWhenDone(Dos& dos) : dos_(dos) {}
  ForgetDirectoriesWhenDone(const ForgetDirectoriesWhenDone&) = delete;
  ForgetDirectoriesWhenDone& operator=(const ForgetDirectoriesWhenDone&) = delete;
  ~ForgetDirectoriesWhenDone() { dos_.ForgetDirectoryListings(); }

 private:
  Dos& dos_;
};

// Where a command's standard input and output go; -1 is "as inherited".
struct Streams {
  int input = -1;
  int output = -1;
};

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class Interpreter : public CommandInterpreter {
 public:
  Interpreter(Dos& dos, SearchPath searchPath, std::vector<std::string> variables,
              int timeLimitSeconds)
      : dos_(dos),
        searchPath_(std::move(searchPath)),
        variables_(std::move(variables)),
        timeLimitSeconds_(timeLimitSeconds) {}

  Status RunWithArguments(const std::string& commandLine,
                          const std::vector<std::string>& extraArguments,
                          int* exitStatus) override {
    *exitStatus = 0;
    nestedTooDeeply_ = false;
    timedOut_ = false;
    deadline_ = MonotonicSeconds() + timeLimitSeconds_;
    return RunLine(commandLine, Streams(), 0, exitStatus, &extraArguments);
  }

  Status RunProgram(const std::string& hostProgram, const std::vector<std::string>& arguments,
                    int* exitStatus) override {
    SpawnRequest request;
    request.program = hostProgram;
    request.argv.push_back(hostProgram);
    request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
    request.environment = variables_;
    request.workingDirectory = CurrentHostDirectory(dos_);
    ForgetDirectoriesWhenDone forget(dos_);
    return SpawnAndWait(request, exitStatus);
  }

 private:
  Status RunLine(const std::string& line, Streams streams, int depth, int* exitStatus,
                 const std::vector<std::string>* extraArguments = nullptr);
  Status RunBatch(const std::string& hostPath, const ParsedCommand& command, Streams streams,
                  int depth, int* exitStatus);
  Status OpenInput(const std::string& name, Handle* handle);
  Status OpenOutput(const std::string& name, bool append, Handle* handle);
  // Runs the request within what is left of the command's time.
  Status SpawnWithinLimit(SpawnRequest& request, const std::string& program, int* exitStatus);

  Dos& dos_;
  SearchPath searchPath_;
  std::vector<std::string> variables_;
  int timeLimitSeconds_ = 0;
  double deadline_ = 0;
  bool nestedTooDeeply_ = false;
  bool timedOut_ = false;
};

Status Interpreter::SpawnWithinLimit(SpawnRequest& request, const std::string& program,
                                     int* exitStatus) {
  const Status timedOut = Status::Error(
      StatusCode::kTimedOut,
      program + ": still running after " + std::to_string(timeLimitSeconds_) + " seconds, ended");
  if (timeLimitSeconds_ > 0) {
    // A batch line after the time is up does not start at all.
    request.timeLimitSeconds = deadline_ - MonotonicSeconds();
    if (request.timeLimitSeconds <= 0) {
      timedOut_ = true;
      return timedOut;
    }
  }
  SpawnResult result;
  Status started = SpawnAndWait(request, &result);
  *exitStatus = result.exitStatus;
  ORVIK_RETURN_IF_ERROR(started);
  if (!result.timedOut) return Status::Ok();
  timedOut_ = true;
  return timedOut;
}

Status Interpreter::OpenInput(const std::string& name, Handle* handle) {
  if (IsNullDevice(name)) return handle->Open(kNullDevice, kOpenRead);
  const std::string context = "<" + name;
  std::string hostPath;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(dos_.Resolve(name, &hostPath, &info).WithContext(context));
  // As DOS opens files: a directory (or a FIFO, which would block) is no input.
  if (!info.isRegular) return AccessDenied(context);
  return handle->Open(hostPath, kOpenRead).WithContext(context);
}

Status Interpreter::OpenOutput(const std::string& name, bool append, Handle* handle) {
  if (IsNullDevice(name)) return handle->Open(kNullDevice, kOpenWrite);
  const std::string context = (append ? ">>" : ">") + name;
  std::string hostPath;
  ORVIK_RETURN_IF_ERROR(dos_.ResolveForCreate(name, &hostPath).WithContext(context));
  // A read-only file is never written, even where the host would allow it.
  HostFileInfo info;
  if (dos_.fs().Stat(hostPath, &info).ok() && (!info.isRegular || (info.mode & kOwnerWrite) == 0)) {
    return AccessDenied(context);
  }
  unsigned flags = kOpenWrite | kOpenCreate | (append ? kOpenAppend : kOpenTruncate);
  return handle->Open(hostPath, flags).WithContext(context);
}

Status Interpreter::RunLine(const std::string& line, Streams streams, int depth, int* exitStatus,
                            const std::vector<std::string>* extraArguments) {
  ParsedCommand command;
  ORVIK_RETURN_IF_ERROR(ParseCommandLine(line, &command));
  FoundProgram program;
  ORVIK_RETURN_IF_ERROR(FindProgram(dos_, searchPath_, command.program, &program));

  // Input first, as DOS does: a missing input file creates no output file.
  ForgetDirectoriesWhenDone forget(dos_);
  Handle input(dos_.fs());
  Handle output(dos_.fs());
  if (!command.inputFile.empty()) {
    ORVIK_RETURN_IF_ERROR(OpenInput(command.inputFile, &input));
    streams.input = input.fd();
  }
  if (!command.outputFile.empty()) {
    ORVIK_RETURN_IF_ERROR(OpenOutput(command.outputFile, command.appendOutput, &output));
    streams.output = output.fd();
  }

  if (program.isBatch) return RunBatch(program.hostPath, command, streams, depth + 1, exitStatus);

  SpawnRequest request;
  request.program = program.hostPath;
  request.argv.push_back(program.hostPath);
  for (const std::string& argument : command.arguments) {
    request.argv.push_back(HostFormOfArgument(dos_, argument));
  }
  if (extraArguments != nullptr) {
    request.argv.insert(request.argv.end(), extraArguments->begin(), extraArguments->end());
  }
  request.environment = variables_;
  request.standardInput = streams.input;
  request.standardOutput = streams.output;
  request.workingDirectory = CurrentHostDirectory(dos_);
  return SpawnWithinLimit(request, command.program, exitStatus);
}

// The batch's lines run one after the other with the batch's redirections as
// their defaults. A line that cannot be run does not stop the batch (DOS
// says "Bad command or file name" and goes on) but leaves status 1, so that
// a failing last line is not taken for success.
Status Interpreter::RunBatch(const std::string& hostPath, const ParsedCommand& command,
                             Streams streams, int depth, int* exitStatus) {
  *exitStatus = 0;
  if (depth > kMaxBatchDepth) {
    nestedTooDeeply_ = true;
    return Status::Invalid(command.program + ": batch files nested too deeply");
  }

  std::string text;
  {
    Handle file(dos_.fs());
    ORVIK_RETURN_IF_ERROR(file.Open(hostPath, kOpenRead).WithContext(command.program));
    char buffer[4096];
    size_t got = 0;
    do {
      ORVIK_RETURN_IF_ERROR(
          dos_.fs().Read(file.fd(), buffer, sizeof buffer, &got).WithContext(command.program));
      text.append(buffer, got);
    } while (got > 0);
  }
  size_t end = text.find(kEndOfFile);
  if (end != std::string::npos) text.resize(end);

  std::vector<std::string> parameters;
  parameters.push_back(command.program);
  parameters.insert(parameters.end(), command.arguments.begin(), command.arguments.end());

  size_t start = 0;
  while (start < text.size()) {
    size_t lineEnd = text.find('\n', start);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string line = text.substr(start, lineEnd - start);
    start = lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    line = Trim(line);
    if (!line.empty() && line[0] == '@') line = Trim(line.substr(1));
    if (line.empty() || line[0] == ':') continue;  // blank line or label
    std::string upper = AsciiUpperCase(line);
    if (upper == "REM" || upper.rfind("REM ", 0) == 0 || upper.rfind("REM\t", 0) == 0) continue;
    if (upper == "ECHO OFF" || upper == "ECHO ON") continue;
    if (upper.rfind("CALL ", 0) == 0 || upper.rfind("CALL\t", 0) == 0) line = Trim(line.substr(5));

    // %0 to %9 are the batch's name and arguments; %% is a percent sign.
    // A parameter holds no blank and no redirection (the parser removed
    // them), so substituting it cannot change the line's shape.
    std::string expanded;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '%' && i + 1 < line.size()) {
        char next = line[i + 1];
        if (next >= '0' && next <= '9') {
          size_t index = static_cast<size_t>(next - '0');
          if (index < parameters.size()) expanded += parameters[index];
          ++i;
          continue;
        }
        if (next == '%') {
          expanded += '%';
          ++i;
          continue;
        }
      }
      expanded += line[i];
    }

    int lineStatus = 0;
    Status status = RunLine(expanded, streams, depth, &lineStatus);
    // A batch that starts itself, or one past its time: stop every level.
    if (nestedTooDeeply_ || timedOut_) return status;
    *exitStatus = status.ok() ? lineStatus : 1;
  }
  return Status::Ok();
}

}  // namespace

Status ParseCommandTimeLimit(const std::string& text, int* seconds) {
  *seconds = kDefaultCommandTimeLimit;
  if (text.empty()) return Status::Ok();
  constexpr int kLongest = 86400;
  const Status invalid =
      Status::Invalid(text + ": not a number of seconds from 1 to " + std::to_string(kLongest));
  if (text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return invalid;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value < 1 || value > kLongest) return invalid;
  *seconds = static_cast<int>(value);
  return Status::Ok();
}

std::unique_ptr<CommandInterpreter> NewCommandInterpreter(Dos& dos, SearchPath searchPath,
                                                          std::vector<std::string> variables,
                                                          int timeLimitSeconds) {
  return std::make_unique<Interpreter>(dos, std::move(searchPath), std::move(variables),
                                       timeLimitSeconds);
}

std::unique_ptr<CommandInterpreter> NewCommandInterpreter(Dos& dos,
                                                          const Environment& environment) {
  int timeLimit = kDefaultCommandTimeLimit;
  if (!ParseCommandTimeLimit(environment.commandTimeout, &timeLimit).ok()) {
    timeLimit = kDefaultCommandTimeLimit;
  }
  return NewCommandInterpreter(dos, SearchPathFromEnvironment(environment), environment.variables,
                               timeLimit);
}

}  // namespace orvik
