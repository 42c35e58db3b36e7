// KeyDecoder: bytes from a terminal in, key events out. The time of each
// read is passed in, so that ESC alone (nothing follows within
// kEscapeTimeoutMs) and ESC starting a sequence can be told apart in tests.
//
// Understood: CR/LF (Enter), Tab, Backspace (0x7F and 0x08), ESC [ Z
// (Shift-Tab), the xterm, vt220, rxvt and Linux-console forms of F1-F10, Ins,
// Del, Home, End, PgUp, PgDn and the arrows (modifiers ignored), Ctrl-Enter as
// CSI 13;5u or ESC [27;5;13~, and printable input in UTF-8, mapped to CP437.
// Sequences not understood, mouse and focus reports, other control bytes and
// characters CP437 lacks are dropped whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace orvik {

class KeyDecoder {
 public:
  static constexpr int64_t kEscapeTimeoutMs = 50;

  // Bytes read at `nowMs` (any monotonic millisecond count).
  void Feed(std::string_view bytes, int64_t nowMs);
  // The next decoded key; false when there is none yet. A sequence left
  // incomplete for kEscapeTimeoutMs since its last byte is given up: its ESC
  // is the Escape key and the bytes after it are read as ordinary input.
  bool Next(int64_t nowMs, KeyEvent* event);
  // Milliseconds from `nowMs` until an incomplete sequence times out (0 when
  // it already has); -1 when nothing waits for more bytes.
  int64_t MillisecondsUntilTimeout(int64_t nowMs) const;

 private:
  void Decode(bool timedOut);

  std::string pending_;
  int64_t lastByteMs_ = 0;
  std::deque<KeyEvent> ready_;
};

}  // namespace orvik
