// Single keys from standard input, for console programs that ask a question
// and read the answer key by key (the installer). From a terminal each key
// is read as it is pressed, without echo (the terminal is put back as it was
// after every key); from a pipe or a file each byte is one key. A terminal's
// escape sequence (an arrow, a function key) comes back as one Esc whose
// remaining bytes are dropped.
#pragma once

#include <cstdint>

namespace orvik {

// Reads one key into *byte. False at the end of the input or on an error.
bool ReadStandardInputKey(uint8_t* byte);

}  // namespace orvik
