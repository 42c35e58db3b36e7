// The terminal console on a real terminal: this test program runs itself
// inside a detached tmux session (a pseudo-terminal of 80x25), draws there
// and reads the keys tmux types, while the test reads the pane back.
// Skipped when tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/process_spawn.h"
#include "tests/platform/host_tree.h"

namespace orvik {
namespace {

constexpr char kChildVariable[] = "ORVIK_CONSOLE_CHILD";

const char* KeyName(const KeyEvent& event) {
  static const char* const kNames[] = {
      "None",     "Char",   "Enter",  "Escape", "Backspace", "Tab", "BackTab",
      "Up",       "Down",   "Left",   "Right",  "Home",      "End", "PageUp",
      "PageDown", "Insert", "Delete", "F1",     "F2",        "F3",  "F4",
      "F5",       "F6",     "F7",     "F8",     "F9",        "F10", "CtrlEnter"};
  size_t index = static_cast<size_t>(event.key);
  return index < std::size(kNames) ? kNames[index] : "Other";
}

// The program tmux runs: a box, a colour sample, and the last key read.
int RunChild() {
  std::unique_ptr<Console> console = OpenConsole(ReadEnvironment());
  Screen& screen = console->screen();
  screen.Clear(0x07);
  screen.Write(2, 2, "\xDA\xC4\xC4\xC4\xC4\xBF", 0x07);
  screen.Write(3, 2, "\xB3", 0x07);
  screen.Write(3, 3, "Blue", 0x1F);
  screen.Write(3, 7, "\xB3", 0x07);
  screen.Write(4, 2, "\xC0\xC4\xC4\xC4\xC4\xD9", 0x07);
  screen.Write(6, 2, console->headless() ? "headless" : "terminal", 0x07);
  screen.Write(6, 12, screen.monochrome ? "mono" : "colour", 0x07);
  screen.cursorRow = 10;
  screen.cursorColumn = 5;
  screen.cursorVisible = false;
  int count = 0;
  KeyEvent event;
  while (console->keyboard().Wait(&event)) {
    ++count;
    std::string text = "Key " + std::to_string(count) + ": " + KeyName(event);
    if (event.key == Key::kChar) text += " " + std::to_string(event.character);
    screen.Fill(8, 1, 8, 80, ' ', 0x07);
    screen.Write(8, 2, text, 0x07);
    if (event.key == Key::kChar && event.character == 'q') break;
    // Ends the program with the console still open: the exit hook must clean up.
    if (event.key == Key::kChar && event.character == 'x') std::exit(3);
  }
  console->Close();
  // The terminal is the shell's again: a line typed now is echoed and read whole.
  std::printf("console closed\n");
  std::fflush(stdout);
  char line[80];
  ssize_t length = read(STDIN_FILENO, line, sizeof line);
  std::printf("read %d\n", static_cast<int>(length));
  std::fflush(stdout);
  return 0;
}

// The host path of a program in PATH; empty when it is not there.
std::string FindInPath(const std::string& program) {
  std::string dirs = ReadEnvironment().hostSearchPath;
  if (dirs.empty()) dirs = "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// Runs a program (searched in PATH) and returns its exit status, with its
// standard output in *output when asked for.
int Run(const std::vector<std::string>& args, std::string* output = nullptr) {
  SpawnRequest request;
  request.program = FindInPath(args[0]);
  request.argv = args;
  // Inside a tmux session of its own the test must not look nested.
  for (const std::string& entry : ReadEnvironment().variables) {
    if (entry.rfind("TMUX=", 0) != 0) request.environment.push_back(entry);
  }
  // What a command prints is read from a file once it has ended; the others
  // print to /dev/null, which a server tmux starts keeps open for good.
  ::orvik::testing::HostTree outputDir;
  request.outputFile = output != nullptr ? outputDir.Path("output") : "/dev/null";
  request.errorFile = "/dev/null";
  int exitStatus = 0;
  if (!SpawnAndWait(request, &exitStatus).ok()) return -1;
  if (output != nullptr) *output = outputDir.Read("output");
  return exitStatus;
}

bool HasTerminfo(const std::string& name) {
  for (const char* dir : {"/usr/share/terminfo/", "/lib/terminfo/", "/etc/terminfo/"}) {
    if (access((dir + name.substr(0, 1) + "/" + name).c_str(), R_OK) == 0) return true;
  }
  return false;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string RightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One tmux server of our own (its own socket) running this program as the
// child in an 80x25 pane.
class TmuxPane {
 public:
  TmuxPane(const std::string& name, const std::string& terminal)
      : socket_("orvik-console-" + std::to_string(getpid()) + "-" + name) {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    self[length > 0 ? length : 0] = '\0';
    started_ = Tmux({"-f",
                     "/dev/null",
                     "start-server",
                     ";",
                     "set",
                     "-s",
                     "extended-keys",
                     "on",
                     ";",
                     "set",
                     "-g",
                     "remain-on-exit",
                     "on",
                     ";",
                     "set",
                     "-g",
                     "default-terminal",
                     terminal,
                     ";",
                     "new-session",
                     "-d",
                     "-x",
                     "80",
                     "-y",
                     "25",
                     "-e",
                     std::string(kChildVariable) + "=1",
                     "-e",
                     "ASAN_OPTIONS=detect_leaks=0",
                     "--",
                     self}) == 0;
  }
  ~TmuxPane() {
    if (started_) Tmux({"kill-server"});
  }
  bool started() const { return started_; }

  int Tmux(std::vector<std::string> args, std::string* output = nullptr) {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return Run(args, output);
  }
  // The pane's rows (1 to 25) as text, or with colour sequences.
  std::string Row(int row, bool withColours = false) {
    std::string text;
    std::vector<std::string> args = {"capture-pane", "-p", "-N"};
    if (withColours) args.push_back("-e");
    Tmux(args, &text);
    std::vector<std::string> lines = Lines(text);
    return row <= static_cast<int>(lines.size()) ? RightTrimmed(lines[row - 1]) : "";
  }
  template <typename Condition>
  static bool WaitFor(Condition condition) {
    for (int i = 0; i < 1500; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  std::string Format(const std::string& format) {
    std::string text;
    Tmux({"display-message", "-p", format}, &text);
    return RightTrimmed(text.substr(0, text.find('\n')));
  }
  // Waits (up to thirty seconds) until the row reads `expected`.
  bool RowBecomes(int row, const std::string& expected) {
    if (WaitFor([&] { return Row(row) == expected; })) return true;
    ADD_FAILURE() << "row " << row << " is \"" << Row(row) << "\", not \"" << expected << "\"";
    return false;
  }
  // Waits until some row reads `expected`.
  bool ShowsLine(const std::string& expected) {
    auto shown = [&] {
      std::string text;
      // From the start of the history: a dead pane scrolls its last line away.
      Tmux({"capture-pane", "-p", "-S", "-"}, &text);
      for (const std::string& line : Lines(text)) {
        if (RightTrimmed(line) == expected) return true;
      }
      return false;
    };
    if (WaitFor(shown)) return true;
    ADD_FAILURE() << "no row reads \"" << expected << "\"";
    return false;
  }

 private:
  std::string socket_;
  bool started_ = false;
};

class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindInPath("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalConsoleTest, DrawsTheBufferInUnicodeAndColoursAndGivesTheTerminalBack) {
  struct Case {
    const char* terminal;
    const char* adapter;                         // what the console made of it
    const char* hiddenCursor;                    // "flag x y" of the hidden cursor
    std::vector<std::string> brightWhiteOnBlue;  // sequences the pane must hold
  } cases[] = {
      {"screen", "colour", "0 4 9", {"\033[1m", "\033[44m"}},          // 8 colours: bright is bold
      {"tmux-256color", "colour", "0 4 9", {"\033[97m", "\033[44m"}},  // 16 colours
      {"vt100", "mono", "1 79 24", {"\033[1m"}},                       // bold alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    if (!HasTerminfo(c.terminal)) continue;
    TmuxPane pane(std::string("draw-") + c.terminal, c.terminal);
    if (!pane.started()) GTEST_SKIP() << "tmux cannot start a server here";
    ASSERT_TRUE(pane.RowBecomes(2, " \u250C\u2500\u2500\u2500\u2500\u2510"));
    EXPECT_EQ(pane.Row(3), " \u2502Blue\u2502");
    EXPECT_EQ(pane.Row(4), " \u2514\u2500\u2500\u2500\u2500\u2518");
    EXPECT_EQ(pane.Row(6), std::string(" terminal  ") + c.adapter);
    std::string coloured = pane.Row(3, true);
    size_t text = coloured.find("Blue");
    for (const std::string& sequence : c.brightWhiteOnBlue) {
      EXPECT_LT(coloured.find(sequence), text) << sequence.substr(1) << " in " << coloured;
    }
    EXPECT_EQ(pane.Format("#{cursor_flag} #{cursor_x} #{cursor_y}"), c.hiddenCursor);

    pane.Tmux({"send-keys", "q"});
    ASSERT_TRUE(pane.ShowsLine("console closed"));
    EXPECT_EQ(pane.Format("#{pane_dead} #{alternate_on} #{cursor_flag}"), "0 0 1");
    pane.Tmux({"send-keys", "-l", "typed"});
    EXPECT_TRUE(pane.ShowsLine("typed"));
    pane.Tmux({"send-keys", "Enter"});
    EXPECT_TRUE(pane.ShowsLine("read 6"));
  }
}

TEST_F(TerminalConsoleTest, GivesTheTerminalBackWhenTheProgramJustExits) {
  TmuxPane pane("exit", "screen");
  if (!pane.started()) GTEST_SKIP() << "tmux cannot start a server here";
  ASSERT_TRUE(pane.RowBecomes(6, " terminal  colour"));
  EXPECT_EQ(pane.Format("#{alternate_on}"), "1");
  pane.Tmux({"send-keys", "x"});
  ASSERT_TRUE(TmuxPane::WaitFor([&] { return pane.Format("#{pane_dead}") == "1"; }));
  EXPECT_EQ(pane.Format("#{alternate_on}"), "0");
}

TEST_F(TerminalConsoleTest, DecodesTheKeysTheTerminalSends) {
  TmuxPane pane("keys", HasTerminfo("tmux-256color") ? "tmux-256color" : "screen");
  if (!pane.started()) GTEST_SKIP() << "tmux cannot start a server here";
  ASSERT_TRUE(pane.RowBecomes(6, " terminal  colour"));
  struct Case {
    std::vector<std::string> keys;  // send-keys arguments
    const char* shown;
  } cases[] = {
      {{"F1"}, "F1"},
      {{"F5"}, "F5"},
      {{"F10"}, "F10"},
      {{"IC"}, "Insert"},
      {{"DC"}, "Delete"},
      {{"Home"}, "Home"},
      {{"End"}, "End"},
      {{"PPage"}, "PageUp"},
      {{"NPage"}, "PageDown"},
      {{"Up"}, "Up"},
      {{"Left"}, "Left"},
      {{"Tab"}, "Tab"},
      {{"BTab"}, "BackTab"},
      {{"Enter"}, "Enter"},
      {{"C-Enter"}, "CtrlEnter"},
      {{"BSpace"}, "Backspace"},
      {{"Escape"}, "Escape"},
      {{"-l", "\u00E9"}, "Char 130"},
      {{"-l", "\u2554"}, "Char 201"},
      {{"z"}, "Char 122"},
  };
  int count = 0;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"send-keys"};
    args.insert(args.end(), c.keys.begin(), c.keys.end());
    pane.Tmux(args);
    ++count;
    if (!pane.RowBecomes(8, " Key " + std::to_string(count) + ": " + c.shown)) break;
  }
  pane.Tmux({"send-keys", "q"});
  EXPECT_TRUE(pane.ShowsLine("console closed"));
}

[[maybe_unused]] const bool kChild = [] {
  if (std::getenv(kChildVariable) != nullptr) std::exit(RunChild());
  return false;
}();

}  // namespace
}  // namespace orvik
