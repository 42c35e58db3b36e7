// Small whole-file reads for the gateway's one-line settings files.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// The whole file (it is as large as the file, no more).
Status ReadWholeFile(Dos& dos, const std::string& dosPath, std::string* text);
// The text before the first line end (CR or LF); the whole text when it has none.
std::string FirstLine(const std::string& text);

}  // namespace orvik
