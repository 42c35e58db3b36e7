// The gateway's directories as MHS expects them: the gateway directory and
// its queues IN, OUT, OPARCEL, IPARCEL and PUBLIC, each holding an empty
// read-only MAIL.FLG. Laying it out again changes nothing.
#pragma once

#include <string>

#include "platform/dos_files.h"

namespace orvik {

// gatewayDir has no "\" at its end. Every failure is ignored: an existing
// directory or flag is as good as a new one.
void MakeGatewayTree(Dos& dos, const std::string& gatewayDir);

}  // namespace orvik
