// A program of ours on a real terminal: a tmux server of its own (its own
// socket, an empty configuration) runs one program in a detached 80x25
// pane of a chosen terminal type, with exactly the environment given. The
// test types keys with tmux's key names and reads the pane back as text.
// The pane stays after the program ends, so its exit status can be read.
#pragma once

#include <string>
#include <vector>

namespace orvik::testing {

class TmuxSession {
 public:
  // True when tmux is installed (scripts/deps.sh installs it).
  static bool Available();

  // `environment` ("NAME=value") is all the program gets, besides TERM.
  TmuxSession(const std::string& name, const std::string& terminal, const std::string& program,
              const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  // tmux key names ("F1", "Escape", "Enter", "IC", "C-Enter") or, with
  // literal, the text itself.
  void SendKeys(const std::vector<std::string>& keys);
  void Type(const std::string& text);

  // The pane's rows (0 to 24) as UTF-8 text without trailing blanks.
  std::vector<std::string> Rows();
  // Waits up to thirty seconds (a loaded machine runs a sanitized program
  // slowly) until the row reads `expected`; says what it
  // read instead when it does not.
  bool RowBecomes(int row, const std::string& expected);
  // Waits up to thirty seconds until some row holds `text`; shows the pane
  // when none does.
  bool ShowsText(const std::string& text);
  // Waits up to thirty seconds for the program to end; its exit status.
  bool WaitForExit(int* exitStatus);
  // A tmux format ("#{alternate_on}") of the pane.
  std::string Format(const std::string& format);

 private:
  int Tmux(std::vector<std::string> arguments, std::string* output = nullptr);

  std::string socket_;
  bool started_ = false;
};

}  // namespace orvik::testing
