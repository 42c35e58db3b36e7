#include "platform/standard_input_keys.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace orvik {
namespace {

inline constexpr uint8_t kEscapeByte = 0x1B;

bool ReadByte(uint8_t* byte) {
  for (;;) {
    ssize_t n = read(STDIN_FILENO, byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// The rest of an escape sequence arrives at once; a lone Esc has nothing
// behind it within a tenth of a second.
void DropPendingBytes(termios raw) {
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  uint8_t ignored;
  while (read(STDIN_FILENO, &ignored, 1) == 1) {
  }
}

}  // namespace

bool ReadStandardInputKey(uint8_t* byte) {
  termios saved;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return ReadByte(byte);
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return ReadByte(byte);
  bool got = ReadByte(byte);
  if (got && *byte == kEscapeByte) DropPendingBytes(raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return got;
}

}  // namespace orvik
