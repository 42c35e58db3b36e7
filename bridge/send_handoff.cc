/*
 * Builds the sendmail command line, runs the program with the message on its input, and sorts its
 * exit status into accepted, temporary or permanent. The caller passes the result of
 * SendmailArguments to HandOff, and the exit status from there to OutcomeOfExit. A program that
 * cannot be found or started shows in HandOff's Status instead, so that must be checked first.
 */
#include "bridge/send_handoff.h"

#include <sysexits.h>

#include "platform/program_input.h"

namespace orvik::bridge {
namespace {

// Runs of blanks give no empty words: "  a  b " becomes "a" and "b". Quotes have no special
// meaning, so a path with a blank in it is split.
std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    start = text.find_first_not_of(" \t", start);
    if (start == std::string::npos) break;
    size_t end = text.find_first_of(" \t", start);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// Holds references only: the file system and the environment must outlive the hand-off.
class SendmailHandOff : public MailHandOff {
 public:
  SendmailHandOff(FileSystem& fs, const Environment& environment)
      : fs_(fs), environment_(environment) {}

  Status HandOff(const std::vector<std::string>& argv, const std::string& message,
                 int* exitStatus) override {
    *exitStatus = EX_TEMPFAIL;
    if (argv.empty()) return Status::Invalid("sendmail: no command");
    SpawnRequest request;
    ORVIK_RETURN_IF_ERROR(FindHostProgram(argv.front(), &request.program));
    // argv keeps the name as the settings give it; only request.program holds the path that was
    // found.
    request.argv = argv;
    request.environment = environment_.variables;
    InputRunResult result;
    ORVIK_RETURN_IF_ERROR(RunWithInput(request, message, &result));
    // A transfer agent that did not read the whole message cannot have it.
    *exitStatus = !result.inputTaken && result.exitStatus == 0 ? EX_TEMPFAIL : result.exitStatus;
    return Status::Ok();
  }

 private:
  Status FindHostProgram(const std::string& name, std::string* hostPath) {
    // A name with a slash is taken as a path and not checked here.
    if (name.find('/') != std::string::npos) {
      *hostPath = name;
      return Status::Ok();
    }
    for (const std::string& dir : SplitAtColons(environment_.hostSearchPath)) {
      const std::string candidate = dir + "/" + name;
      HostFileInfo info;
      // Directories usually carry execute bits too, hence the test for a regular file. The first
      // match in PATH order wins.
      if (fs_.Stat(candidate, &info).ok() && info.isRegular && (info.mode & 0111) != 0) {
        *hostPath = candidate;
        return Status::Ok();
      }
    }
    return Status::NotFound(name + ": program not found in PATH");
  }

  static std::vector<std::string> SplitAtColons(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // After the last part, start becomes size + 1 and ends the loop. ":/bin:" gives just "/bin".
    while (start <= text.size()) {
      size_t end = text.find(':', start);
      if (end == std::string::npos) end = text.size();
      // An empty entry would mean the current directory: never searched.
      if (end > start) parts.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return parts;
  }

  FileSystem& fs_;
  const Environment& environment_;
};

}  // namespace

std::unique_ptr<MailHandOff> NewSendmailHandOff(FileSystem& fs, const Environment& environment) {
  return std::make_unique<SendmailHandOff>(fs, environment);
}

std::vector<std::string> SendmailArguments(const std::string& command, const std::string& sender,
                                           const std::vector<std::string>& recipients) {
  std::vector<std::string> argv = SplitAtBlanks(command);
  // With -i a line holding a single dot does not end the message. The command "mta -x" with sender
  // S and recipients R1 and R2 gives: mta -x -i -f S -- R1 R2.
  argv.insert(argv.end(), {"-i", "-f", sender, "--"});
  argv.insert(argv.end(), recipients.begin(), recipients.end());
  return argv;
}

HandOffOutcome OutcomeOfExit(int exitStatus) {
  if (exitStatus == 0) return HandOffOutcome::kAccepted;
  // A transfer agent ended by a signal has said nothing about the message.
  if (exitStatus >= 128) return HandOffOutcome::kTemporary;
  switch (exitStatus) {
    // The statuses a mail system reads as "try again": the host or its
    // configuration failed, not the message.
    case EX_OSERR:
    case EX_OSFILE:
    case EX_CANTCREAT:
    case EX_IOERR:
    case EX_TEMPFAIL:
    case EX_PROTOCOL:
    case EX_CONFIG:
      return HandOffOutcome::kTemporary;
    default:
      // Unknown statuses land here too, and the sending side then sets the file aside instead of
      // trying it again.
      return HandOffOutcome::kPermanent;
  }
}

}  // namespace orvik::bridge
