// A keyboard for screen tests: what a terminal would send, read through the
// real key decoder one chunk at a time, with a clock that lets an ESC alone
// time out into the Escape key. Each time the program waits for a key the
// screen is kept as it then was, so a test sees every window the program
// showed while it waited.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace orvik::testing {

// The bytes a terminal sends for the keys.
namespace keys {
inline constexpr char kEnter[] = "\r";
inline constexpr char kEscape[] = "\x1b";
inline constexpr char kTab[] = "\t";
inline constexpr char kBackTab[] = "\x1b[Z";
inline constexpr char kBackspace[] = "\x7f";
inline constexpr char kUp[] = "\x1b[A";
inline constexpr char kDown[] = "\x1b[B";
inline constexpr char kRight[] = "\x1b[C";
inline constexpr char kLeft[] = "\x1b[D";
inline constexpr char kHome[] = "\x1b[H";
inline constexpr char kEnd[] = "\x1b[F";
inline constexpr char kPageUp[] = "\x1b[5~";
inline constexpr char kPageDown[] = "\x1b[6~";
inline constexpr char kInsert[] = "\x1b[2~";
inline constexpr char kDelete[] = "\x1b[3~";
inline constexpr char kF1[] = "\x1bOP";
inline constexpr char kF3[] = "\x1bOR";
inline constexpr char kF10[] = "\x1b[21~";
inline constexpr char kCtrlEnter[] = "\x1b[13;5u";
}  // namespace keys

class TypedKeyboard : public Keyboard {
 public:
  // `screen`, when given, is kept at every wait.
  explicit TypedKeyboard(const Screen* screen = nullptr) : screen_(screen) {}

  // One read from the terminal.
  void Type(const std::string& bytes) { reads_.push_back(bytes); }
  // Several reads, one for each text.
  void TypeEach(const std::vector<std::string>& reads) {
    for (const std::string& bytes : reads) Type(bytes);
  }

  bool Poll(KeyEvent* event) override { return Wait(event); }
  bool Wait(KeyEvent* event) override {
    if (screen_ != nullptr) waits_.push_back(*screen_);
    for (;;) {
      if (decoder_.Next(nowMs_, event)) return true;
      int64_t left = decoder_.MillisecondsUntilTimeout(nowMs_);
      if (left >= 0) {
        nowMs_ += left + 1;
        continue;
      }
      if (reads_.empty()) return false;
      nowMs_ += 1000;
      decoder_.Feed(reads_.front(), nowMs_);
      reads_.pop_front();
    }
  }

  // The screen at each wait, the first wait first.
  const std::vector<Screen>& waits() const { return waits_; }
  bool empty() const { return reads_.empty(); }

 private:
  const Screen* screen_;
  KeyDecoder decoder_;
  std::deque<std::string> reads_;
  int64_t nowMs_ = 0;
  std::vector<Screen> waits_;
};

// A screen row (0 to 24, as the kit's layouts count) as text, and its
// attributes, between two columns (0 to 79, inclusive).
inline std::string RowText(const Screen& screen, int row, int from = 0,
                           int to = Screen::kColumns - 1) {
  return screen.RowText(row + 1, from + 1, to + 1);
}
inline std::string RowAttributes(const Screen& screen, int row, int from = 0,
                                 int to = Screen::kColumns - 1) {
  return screen.RowAttributes(row + 1, from + 1, to + 1);
}

}  // namespace orvik::testing
