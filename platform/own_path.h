// The program's own path: the real path of the running executable
// (/proc/self/exe), so that a program started through a link still finds
// the files that ship beside it.
#pragma once

#include <string>

#include "platform/status.h"

namespace orvik {

Status OwnExecutablePath(std::string* path);

}  // namespace orvik
