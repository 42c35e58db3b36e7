// Handing an outbound message to the mail transfer agent: the sendmail
// command of the bridge's settings, split at blanks (a host program and its
// first arguments, never a shell), then "-i -f SENDER -- RECIPIENTS...", the
// message on its standard input. All recipients of one message go in one
// hand-off. The addresses are plain addr-specs (IsPlainInternetAddress)
// and come after "--", so none can be taken for an option.
//
// The hand-off is an interface so that tests record what would be sent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace orvik::bridge {

// What became of one hand-off.
enum class HandOffOutcome {
  kAccepted,  // exit 0: the transfer agent has the message
  // EX_TEMPFAIL and the other statuses of a failing host (EX_OSERR, EX_IOERR,
  // EX_CANTCREAT, EX_CONFIG...), a signal, a program that did not read it
  // all: try later.
  kTemporary,
  kPermanent,  // any other exit status: the transfer agent refuses it
};

class MailHandOff {
 public:
  virtual ~MailHandOff() = default;
  // Runs argv (argv[0] the program) with `message` on its standard input.
  // *exitStatus is its exit code (128 + signal number for a signal); a
  // program that stopped reading before the end counts as EX_TEMPFAIL. An
  // error when it could not be started at all.
  virtual Status HandOff(const std::vector<std::string>& argv, const std::string& message,
                         int* exitStatus) = 0;
};

// The real hand-off: argv[0] a host path, or a bare name looked for in the
// host PATH of `environment`; the program receives the variables of
// `environment` unchanged.
std::unique_ptr<MailHandOff> NewSendmailHandOff(FileSystem& fs, const Environment& environment);

// The command split at blanks, then -i -f sender -- recipients.
std::vector<std::string> SendmailArguments(const std::string& command, const std::string& sender,
                                           const std::vector<std::string>& recipients);

HandOffOutcome OutcomeOfExit(int exitStatus);

}  // namespace orvik::bridge
