// The console without a terminal: the buffer is kept for whoever reads it
// (tests; nobody when the program was started without a terminal), nothing
// is drawn, and keys come only from a keyboard handed in.
#include <memory>

#include "platform/console.h"

namespace orvik {
namespace {

class HeadlessConsole : public Console {
 public:
  HeadlessConsole(Keyboard* keyboard, bool keepsScreen)
      : keyboard_(keyboard != nullptr ? keyboard : &never_), keepsScreen_(keepsScreen) {}
  Screen& screen() override { return screen_; }
  Keyboard& keyboard() override { return *keyboard_; }
  void Refresh() override {}
  bool headless() const override { return true; }
  bool keepsScreen() const override { return keepsScreen_; }
  void Close() override {}

 private:
  Screen screen_;
  HeadlessKeyboard never_;
  Keyboard* keyboard_;
  bool keepsScreen_;
};

}  // namespace

std::unique_ptr<Console> NewHeadlessConsole(Keyboard* keyboard) {
  return std::make_unique<HeadlessConsole>(keyboard, true);
}

std::unique_ptr<Console> NewUnseenConsole() {
  return std::make_unique<HeadlessConsole>(nullptr, false);
}

}  // namespace orvik
