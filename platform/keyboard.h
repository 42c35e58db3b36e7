// Keyboard: key events as values. A Keyboard is polled without waiting or
// waited on; the terminal backend decodes bytes into events (key_decoder.h),
// the headless keyboard never has a key, and tests script one.
#pragma once

#include <cstdint>
#include <deque>

namespace orvik {

enum class Key : uint16_t {
  kNone = 0,
  kChar,  // a CP437 character in `character`
  kEnter, kEscape, kBackspace, kTab, kBackTab,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
  kCtrlEnter,
};

struct KeyEvent {
  Key key = Key::kNone;
  uint8_t character = 0;
  bool operator==(const KeyEvent&) const = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // A key from the buffer without waiting; false when there is none.
  virtual bool Poll(KeyEvent* event) = 0;
  // Waits for a key. A keyboard that can never deliver one (headless, or a
  // script that ran out) returns false at once instead of hanging.
  virtual bool Wait(KeyEvent* event) = 0;
};

// Never has a key: the gateway started by MHS without a terminal.
class HeadlessKeyboard : public Keyboard {
 public:
  bool Poll(KeyEvent*) override { return false; }
  bool Wait(KeyEvent*) override { return false; }
};

// Hands out a fixed sequence of keys, for tests.
class ScriptedKeyboard : public Keyboard {
 public:
  void Push(KeyEvent event) { keys_.push_back(event); }
  bool Poll(KeyEvent* event) override { return Wait(event); }
  bool Wait(KeyEvent* event) override {
    if (keys_.empty()) return false;
    *event = keys_.front();
    keys_.pop_front();
    return true;
  }
  bool empty() const { return keys_.empty(); }

 private:
  std::deque<KeyEvent> keys_;
};

}  // namespace orvik
