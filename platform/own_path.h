// The program's own path: the real path of the running executable
// (/proc/self/exe), so that a program started through a link still finds
// the files that ship beside it.
#pragma once

#include <string>

#include "platform/status.h"

namespace orvik {

Status OwnExecutablePath(std::string* path);

// The own path with its last three characters replaced by `extension`
// ("HLP", "OVR"), as a DOS program names the files that ship beside it. A
// path whose last component has no three-letter extension gets "." and the
// extension appended instead: "/opt/orvik/orvikadm" gives
// "/opt/orvik/orvikadm.HLP".
std::string OwnPathWithExtension(const std::string& ownPath, const std::string& extension);

}  // namespace orvik
