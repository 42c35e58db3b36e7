// The DEBUG record of a run: the debug window on the screen and the file
// LIBRARY.DBG, which keeps every status line of every run with DEBUG.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// Writes a line into the debug window (when it is open): in the highlight
// colour on black when it begins with the product name, else 7 on 0.
void WriteDebugWindowLine(Gateway& gateway, const std::string& text);
// Appends one line to LIBRARY.DBG when it is open. After a failure the file
// is closed, so the rest of the run (its error path) is not refused again.
Status AppendDebugFileLine(Gateway& gateway, const std::string& line);
// The header's date line: "========= " date " ====== " time " ===...", cut to 54.
std::string DebugHeaderDateLine(const std::string& date, const std::string& time);

}  // namespace orvik
