// Finding the program a command line names, the way DOS does it, and the
// host path of a DOS path argument. Used by the command interpreter.
#pragma once

#include <string>

#include "platform/command_interpreter.h"
#include "platform/status.h"

namespace orvik {

class Dos;

struct FoundProgram {
  std::string hostPath;
  bool isBatch = false;  // a .BAT file, whose lines the interpreter runs itself
};

// A name with a drive or a directory is a DOS path. A bare name is looked
// for in the current DOS directory, then in searchPath's DOS directories,
// then in its host directories. In each place the name is tried with .COM,
// .EXE and .BAT appended and then as it stands (a name that has an extension
// already is only tried as it stands). DOS places match without regard to
// case through `dos`; host directories prefer the exact spelling, and take
// only files someone may execute. kNotFound when nothing matches.
Status FindProgram(Dos& dos, const SearchPath& searchPath, const std::string& name,
                   FoundProgram* found);

// The host path to hand a program for an argument that is a DOS path on a
// mapped drive ("X:\..." or "X:/..."): the existing part resolved, the rest
// appended as written, upper-cased. Any other argument comes back unchanged.
std::string HostFormOfArgument(Dos& dos, const std::string& argument);

// Host path of the current DOS directory; empty when there is no current
// drive or it cannot be resolved.
std::string CurrentHostDirectory(Dos& dos);

}  // namespace orvik
