// Console: the screen buffer, the keyboard and, when standard output is a
// terminal, the backend that shows the buffer. Without a terminal nothing is
// drawn and no key is ever pressed (headless); programs then write their
// status lines as plain lines on standard output themselves.
#pragma once

#include <memory>

#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace orvik {

class Console {
 public:
  virtual ~Console() = default;
  virtual Screen& screen() = 0;
  virtual Keyboard& keyboard() = 0;
  // Shows what changed in the buffer since the last call (nothing headless).
  // The terminal console's keyboard also does this before it looks for a
  // key, so a screen is never left unshown while the program waits.
  virtual void Refresh() = 0;
  virtual bool headless() const = 0;
  // False when nobody will ever look at the buffer (a program started
  // without a terminal): a program may then leave its screen undrawn.
  virtual bool keepsScreen() const { return true; }
  // Gives the terminal back (normal mode, cursor shown); idempotent.
  virtual void Close() = 0;
};

// A terminal console (of type TERM) when standard output and input are
// terminals and ORVIK_HEADLESS is unset; otherwise a headless one.
std::unique_ptr<Console> OpenConsole(const Environment& environment);
// A console that draws nowhere; keys come from `keyboard` (never any when null).
std::unique_ptr<Console> NewHeadlessConsole(Keyboard* keyboard = nullptr);
// A headless console whose buffer nobody reads (keepsScreen false), for a
// program started without a terminal.
std::unique_ptr<Console> NewUnseenConsole();

}  // namespace orvik
