// A gateway context for the status-screen tests: a headless console whose
// keys the test scripts, a clock the test sets, and a temporary directory
// mapped as drive F: holding F:\MHS\MAIL\GATES\LIBRARY\PUBLIC\.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gateway/core/gateway.h"
#include "gateway/core/status_screen.h"
#include "gateway/core/status_screen_state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace orvik::testing {

// Builds a Gateway for each test out of parts the test controls. SetUp makes a temporary root,
// maps it as F:, and hands clock, file system, DOS layer and console to gateway_.platform as raw
// pointers before NewStatusScreen is called with that gateway. Tests then script keyboard_ and
// clock_, act through Show, StartDebug or the gateway functions, and read the outcome from
// screen(), printed_ and the files under PublicDir().
class SettableClock : public Clock {
 public:
  DateTime now{1994, 12, 21, 16, 20, 5, 3};
  DateTime Now() override { return now; }
};

// Keys the operator pressed before a status line (seen by Poll) and keys
// pressed only while the gateway waits for one under STEP (seen by Wait).
class OperatorKeyboard : public Keyboard {
 public:
  std::deque<KeyEvent> typedAhead;
  std::deque<KeyEvent> whileWaiting;
  bool Poll(KeyEvent* event) override { return Take(typedAhead, event); }
  // Serves whileWaiting before typedAhead, and returns false at once when both are empty, so a
  // test that scripts too few keys does not hang.
  bool Wait(KeyEvent* event) override {
    return Take(whileWaiting, event) || Take(typedAhead, event);
  }

 private:
  // Hands keys out in the order they were queued; with an empty queue the caller's event is left
  // untouched.
  static bool Take(std::deque<KeyEvent>& keys, KeyEvent* event) {
    if (keys.empty()) return false;
    *event = keys.front();
    keys.pop_front();
    return true;
  }
};

inline constexpr KeyEvent kEscapeKey{Key::kEscape, 27};
inline constexpr KeyEvent kLetterKey{Key::kChar, 'x'};

class StatusScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "gwui-XXXXXX").string();
    // mkdtemp writes the generated name over the X's in place, so the path is good for root_ only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(PublicDir());
    fs_ = NewRealFileSystem();
    DriveMap drives;
    drives.Set('F', root_.string());
    dos_ = std::make_unique<Dos>(*fs_, drives);
    console_ = NewHeadlessConsole(&keyboard_);
    gateway_.platform.fs = fs_.get();
    gateway_.platform.dos = dos_.get();
    gateway_.platform.clock = &clock_;
    gateway_.platform.console = console_.get();
    state_ = NewStatusScreen(gateway_);
    state_->plainLine = [this](const std::string& line) { printed_.push_back(line); };

    GatewaySetup& setup = gateway_.setup;
    setup.commandLine = "F:\\MHS\\MAIL\\GATES\\LIBRARY\\ DEBUG";
    setup.mailDir = "F:\\MHS\\MAIL\\";
    setup.mailDrive = "F:";
    setup.gatewayDir = "F:\\MHS\\MAIL\\GATES\\LIBRARY\\";
    setup.gatewayName = "LIBRARY";
    setup.hostName = "HQ";
    setup.hostDescription = "Head Office";
  }
  void TearDown() override {
    // Ends the state while the directory still exists; left to the destructor, it would outlive
    // remove_all.
    state_.reset();
    std::filesystem::remove_all(root_);
  }

  Screen& screen() { return console_->screen(); }
  std::filesystem::path PublicDir() const { return root_ / "MHS/MAIL/GATES/LIBRARY/PUBLIC"; }
  // Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened reads as an
  // empty string, not as a failure.
  std::string ReadPublicFile(const std::string& name) const {
    std::ifstream in(PublicDir() / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void WritePublicFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(PublicDir() / name, std::ios::binary) << bytes;
  }
  // Switches DEBUG (and STEP) on and opens the debug window and file.
  void StartDebug(bool step = false) {
    gateway_.setup.debug = true;
    gateway_.setup.step = step;
    ASSERT_TRUE(OpenDebugWindow(gateway_).ok());
  }
  // ASSERT_TRUE leaves only this helper: a failing status marks the test failed, but the test body
  // runs on.
  void Show(const std::string& text) { ASSERT_TRUE(ShowStatus(gateway_, text).ok()) << text; }

  // Members are destroyed in reverse order, so the console goes before the keyboard it was given,
  // and dos_ before the file system it refers to.
  std::filesystem::path root_;
  std::unique_ptr<FileSystem> fs_;
  std::unique_ptr<Dos> dos_;
  SettableClock clock_;
  OperatorKeyboard keyboard_;
  std::unique_ptr<Console> console_;
  Gateway gateway_;
  std::unique_ptr<StatusScreen> state_;
  std::vector<std::string> printed_;
};

}  // namespace orvik::testing
