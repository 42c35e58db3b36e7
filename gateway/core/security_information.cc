#include "gateway/core/security_information.h"

#include "common/whole_file.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/status_screen.h"
#include "platform/command_interpreter.h"
#include "platform/dos_files.h"

namespace orvik {

std::string PasswordCommand(const std::string& mailDrive, const std::string& secret) {
  return mailDrive + "PASSWORD " + secret + ">" + mailDrive + "password.dat";
}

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
    std::string publicDir = PublicDirectory(setup);
    publicDir.pop_back();  // the directory itself, without its final backslash
    ORVIK_RETURN_IF_ERROR(dos.ChangeDirectory(publicDir));
    // A program that cannot be run, fails or prints nothing leaves
    // PASSWORD.DAT missing or empty: no remote access, and the run goes on.
    int exitStatus = 0;
    if (gateway.platform.shell != nullptr) {
      (void)gateway.platform.shell->Run(PasswordCommand(setup.mailDrive, secret), &exitStatus);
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
    return ShowStatus(gateway, std::string("  Password: ") + kPasswordMask);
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
