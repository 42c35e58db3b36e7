// The console without a terminal: the buffer is kept for whoever reads it,
// nothing is drawn, and keys come only from a keyboard handed in.
#include <memory>

#include "platform/console.h"

namespace orvik {
namespace {

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(Keyboard* keyboard)
      : keyboard_(keyboard != nullptr ? keyboard : &never_) {}
  Screen& screen() override { return screen_; }
  Keyboard& keyboard() override { return *keyboard_; }
  void Refresh() override {}
  bool headless() const override { return true; }
  void Close() override {}

 private:
  Screen screen_;
  HeadlessKeyboard never_;
  Keyboard* keyboard_;
};

}  // namespace

std::unique_ptr<Console> NewHeadlessConsole(Keyboard* keyboard) {
  return std::make_unique<HeadlessConsole>(keyboard);
}

}  // namespace orvik
