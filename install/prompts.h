// The installer's questions. Keys come one at a time from standard input
// (platform/standard_input_keys.h): single keys without echo from a
// terminal, one byte per key from a pipe, where CR or LF is Enter and ESC
// is Esc. The end of the input answers "no" and cancels the host name.
#pragma once

#include <string>

namespace orvik {

// Reads one key of a Y/N question and prints the answer ("Y\n" or "N\n")
// with `print`. Only Y or y is yes; an escape sequence counts as no.
bool AskYesNo(void (*print)(const std::string&));

// Reads a host name of up to 8 characters, echoed on standard error;
// Backspace erases, Enter ends. False when cancelled with Esc.
bool ReadHostName(std::string* name);

}  // namespace orvik
