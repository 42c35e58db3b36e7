// Whole-file reads through the DOS layer, for files small enough to hold in
// memory: one-line settings files, queued messages, MHS's tables. The file
// is opened for reading with sharing deny-none, so a program that has it
// open meanwhile is not disturbed; failures carry the DOS path.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// The whole file (it is as large as the file, no more). A directory is
// kAccessDenied, a missing file kNotFound.
Status ReadWholeFile(Dos& dos, const std::string& dosPath, std::string* text);
// The text before the first line end (CR or LF); the whole text when it has none.
std::string FirstLine(const std::string& text);

}  // namespace orvik
