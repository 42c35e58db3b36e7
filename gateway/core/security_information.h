// The run's security information and pass-through keyword, read once per
// run before the first message (never when the queue is empty).
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// Runs PUBLIC\PASSWORD.EXE (when present) through the command interpreter
// into PUBLIC\PASSWORD.DAT, then takes accessPassword from the first line of
// PASSWORD.DAT. The program finds the secret in LIBPWD, which it inherits:
// never on its command line, where any user of the host could read it,
// unless setup.passwordArgument asks for it, and then as one argument
// exactly as `secret` holds it. PASSWORD.DAT is readable by its owner
// only. The password is never shown: the status line gets a fixed mask.
Status ReadSecurityInformation(Gateway& gateway, const std::string& secret);
// passThroughKeyword from the first line of PUBLIC\PASSTHRU.SMF.
Status ReadPassThroughKeyword(Gateway& gateway);

// The command that runs the password program: the mail drive in front of
// the program and of the output file.
std::string PasswordCommand(const std::string& mailDrive);

}  // namespace orvik
