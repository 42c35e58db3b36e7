// LIBRARY.ERR, gatewayDir PUBLIC\LIBRARY.ERR: one line per run that ended on
// an error (and per message set aside because runs died on it): the date at
// column 0, the time at column 14, "ERROR=" and the code at column 28, the
// subject of the message in hand from column 42.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "platform/clock.h"
#include "platform/status.h"

namespace orvik {

// The line without its CR LF.
std::string FormatErrorLine(const DateTime& now, int code, const std::string& subject);
// Appends the line (subject with the access password masked) to LIBRARY.ERR.
Status AppendErrorLine(Gateway& gateway, int code, const std::string& subject);

}  // namespace orvik
