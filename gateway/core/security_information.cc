#include "gateway/core/security_information.h"

#include <vector>

#include "common/whole_file.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/status_screen.h"
#include "platform/command_interpreter.h"
#include "platform/dos_files.h"

namespace orvik {

std::string PasswordCommand(const std::string& mailDrive) {
  return mailDrive + "PASSWORD >" + mailDrive + "password.dat";
}

namespace {

// An empty PASSWORD.DAT that only its owner may read, for the program's
// output to go into.
Status CreatePrivateFile(Dos& dos, const std::string& dosPath) {
  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.Create(dosPath, &file));
  ORVIK_RETURN_IF_ERROR(file.Close());
  std::string hostPath;
  ORVIK_RETURN_IF_ERROR(dos.Resolve(dosPath, &hostPath));
  Status made = dos.fs().SetMode(hostPath, 0600);
  // The host's message would name the host path; DOS paths only go out.
  if (!made.ok()) return Status::Error(made.code(), dosPath + ": cannot make it private");
  return Status::Ok();
}

}  // namespace

Status ReadSecurityInformation(Gateway& gateway, const std::string& secret) {
  Dos& dos = *gateway.platform.dos;
  GatewaySetup& setup = gateway.setup;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "Reading Security Information"));
  setup.accessPassword.clear();
  const std::string dataFile = PublicFile(setup, kPasswordFile);
  bool programExists = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(PublicFile(setup, kPasswordProgram), &programExists));
  if (programExists) {
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Password Generation Program Detected"));
    ORVIK_RETURN_IF_ERROR(dos.DeleteIfExists(dataFile));
    ORVIK_RETURN_IF_ERROR(CreatePrivateFile(dos, dataFile));
    std::string publicDir = PublicDirectory(setup);
    publicDir.pop_back();  // the directory itself, without its final backslash
    ORVIK_RETURN_IF_ERROR(dos.ChangeDirectory(publicDir));
    // A program that cannot be run, fails or prints nothing leaves
    // PASSWORD.DAT missing or empty: no remote access, and the run goes on.
    int exitStatus = 0;
    if (gateway.platform.shell != nullptr) {
      std::vector<std::string> arguments;
      if (setup.passwordArgument) arguments.push_back(secret);
      (void)gateway.platform.shell->RunWithArguments(PasswordCommand(setup.mailDrive), arguments,
                                                     &exitStatus);
    }
  } else {
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Fixed Password Detected"));
  }
  // Only an absent file means no remote access: one that cannot be read
  // ends the run, or the holder's requests would be taken for keywords.
  bool dataExists = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(dataFile, &dataExists));
  if (dataExists) {
    std::string text;
    ORVIK_RETURN_IF_ERROR(ReadWholeFile(dos, dataFile, &text));
    setup.accessPassword = FirstLine(text);
    if (!setup.accessPassword.empty()) {
      return ShowStatus(gateway, std::string("  Password: ") + kPasswordMask);
    }
  }
  return ShowStatus(gateway, "  No Remote File Access Allowed");
}

Status ReadPassThroughKeyword(Gateway& gateway) {
  Dos& dos = *gateway.platform.dos;
  const std::string file = PublicFile(gateway.setup, kPassThroughFile);
  bool exists = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(file, &exists));
  if (!exists) return Status::Ok();
  std::string text;
  ORVIK_RETURN_IF_ERROR(ReadWholeFile(dos, file, &text));
  gateway.setup.passThroughKeyword = FirstLine(text);
  return ShowStatus(gateway, "  SMF Passthru: |" + gateway.setup.passThroughKeyword + "|");
}

}  // namespace orvik
