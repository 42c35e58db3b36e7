// The activity log, gatewayDir PUBLIC\LIBRARY.LOG: one entry per answered
// request, opened by a line of dashes and the date, sender, recipient and
// subject of the message in hand (the access password masked).
#pragma once

#include "gateway/core/gateway.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// Opens LIBRARY.LOG for appending and writes the first five lines of an
// activity-log entry; the caller adds its lines and closes *log.
Status WriteLogEntry(Gateway& gateway, DosFile* log);

}  // namespace orvik
