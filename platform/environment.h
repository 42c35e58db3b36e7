// Environment: every environment variable the programs use, as the variable
// holds it, and the whole environment to hand on to the programs they start.
// It is read once per run (ReadEnvironment, called by SystemPlatform) and the
// layers take their values from it as parameters, so no other code looks at
// the process's environment and tests build the record instead of setting
// variables.
//
// An unset variable reads as empty: for each of these, unset and empty mean
// the same to the programs. ORVIK_HEADLESS alone counts as soon as it is set.
#pragma once

#include <string>
#include <vector>

namespace orvik {

struct Environment {
  std::string drives;           // ORVIK_DRIVES: "F=/srv/mhs;G=/mnt/g"
  std::string netware;          // ORVIK_NETWARE: "FS1=/srv/fs1;FS2=/srv/fs2"
  std::string now;              // ORVIK_NOW: "MM-DD-YYYY HH:MM:SS" for the whole run
  std::string fault;            // ORVIK_FAULT: "OP:N:WHAT[,OP:N:WHAT...]"
  bool headless = false;        // ORVIK_HEADLESS is set, to anything
  std::string terminal;         // TERM
  std::string dosSearchPath;    // ORVIK_PATH: DOS directories, ";" between
  std::string hostSearchPath;   // PATH: host directories, ":" between
  std::string libraryPassword;  // LIBPWD: the secret of the remote-access password
  // ORVIK_PASSWORD_ARGUMENT: "1" hands the secret to the password program as
  // its argument too, for a program that takes it there.
  std::string passwordArgument;
  std::string minimumFree;  // ORVIK_MIN_FREE: bytes a run needs free before it takes a message
  std::string lockWait;     // ORVIK_LOCK_WAIT: milliseconds to wait for a held list file
  std::string mail;         // MAIL: the mail directory
  std::string mhsRoot;      // MV: the directory that holds MHS\MAIL
  // ORVIK_COMMAND_TIMEOUT: seconds a command run through the command
  // interpreter may take before it is ended
  std::string commandTimeout;
  // Every variable of the process, "NAME=value", in the order it has them:
  // what programs started by ours receive, unchanged.
  std::vector<std::string> variables;
};

// The environment of this process.
Environment ReadEnvironment();

}  // namespace orvik
