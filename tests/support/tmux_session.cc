/*
 * Drives one private tmux server by running the tmux client once per request. The constructor
 * starts the server and the program's pane in a single command chain, and the destructor kills the
 * server if that chain succeeded. Keys go in and pane text or formats come out through the same
 * helper, which waits for each client to exit. The waiting methods poll by asking tmux again until
 * the answer fits or the tries run out.
 */
#include "tests/support/tmux_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/environment.h"
#include "platform/process_spawn.h"
#include "tests/support/mail_tree.h"

namespace orvik::testing {
namespace {

// An empty result means no executable was found. The loop ends once start passes the end of the
// list: "/usr/bin:/bin" has 13 characters, so start goes 0, 9, 14.
std::string FindTmux() {
  std::string dirs = ReadEnvironment().hostSearchPath;
  if (dirs.empty()) dirs = "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/tmux";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// A final newline adds no empty line, but blank lines in between are kept: "a  \n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// 1500 tries with 20 ms sleeps make thirty seconds, plus the time the condition itself takes.
template <typename Condition>
bool WaitFor(Condition condition) {
  for (int i = 0; i < 1500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

bool TmuxSession::Available() { return !FindTmux().empty(); }

// The process id keeps test processes running in parallel apart; sessions alive together in one
// process need different names.
TmuxSession::TmuxSession(const std::string& name, const std::string& terminal,
                         const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
    : socket_("orvik-" + name + "-" + std::to_string(getpid())) {
  // Each lone ";" ends one tmux command. The options are set before new-session, so even a program
  // that ends at once leaves its pane behind.
  std::vector<std::string> command = {"-f",
                                      "/dev/null",
                                      "start-server",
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
                                      "25"};
  for (const std::string& entry : environment) {
    command.push_back("-e");
    command.push_back(entry);
  }
  // Ends tmux's own options, so that nothing after it is read as one.
  command.push_back("--");
  command.push_back(program);
  command.insert(command.end(), arguments.begin(), arguments.end());
  started_ = Tmux(command) == 0;
}

TmuxSession::~TmuxSession() {
  if (started_) Tmux({"kill-server"});
}

// Returns tmux's exit status, or -1 when the spawn fails.
int TmuxSession::Tmux(std::vector<std::string> arguments, std::string* output) {
  SpawnRequest request;
  request.program = FindTmux();
  request.argv = {"tmux", "-L", socket_};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  // The server tmux starts lives on and hands its environment to the
  // session: only what a terminal needs, none of ours.
  for (const std::string& entry : ReadEnvironment().variables) {
    // Matches only at the start of the entry: "PATH=/bin" passes, "MYPATH=/bin" does not.
    if (entry.rfind("PATH=", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
        entry.rfind("TMPDIR=", 0) == 0) {
      request.environment.push_back(entry);
    }
  }
  std::string outputFile;
  // The output passes through a temporary file; mkstemp only reserves its name, so the descriptor
  // is closed at once.
  if (output != nullptr) {
    char pattern[] = "/tmp/orvik-tmux-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    outputFile = pattern;
  }
  request.inputFile = "/dev/null";
  // A server tmux starts keeps what it was given open for good.
  request.outputFile = output != nullptr ? outputFile : "/dev/null";
  request.errorFile = "/dev/null";
  int exitStatus = -1;
  if (!SpawnAndWait(request, &exitStatus).ok()) exitStatus = -1;
  if (output != nullptr) {
    *output = ReadHostFile(outputFile);
    unlink(outputFile.c_str());
  }
  return exitStatus;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

// With -l, "Enter" is typed as five letters instead of pressing the key.
void TmuxSession::Type(const std::string& text) { Tmux({"send-keys", "-l", text}); }

std::vector<std::string> TmuxSession::Rows() {
  std::string text;
  Tmux({"capture-pane", "-p", "-N"}, &text);
  // Padding to 25 rows keeps indexes 0 to 24 valid even when the capture yields nothing.
  std::vector<std::string> rows = Lines(text);
  rows.resize(25);
  return rows;
}

// The message reads the pane afresh, so it may show a later state than the last try.
bool TmuxSession::RowBecomes(int row, const std::string& expected) {
  if (WaitFor([&] { return Rows()[row] == expected; })) return true;
  ADD_FAILURE() << "row " << row << " is \"" << Rows()[row] << "\", not \"" << expected << "\"";
  return false;
}

// The text must lie within one row; text wrapped over two is not found.
bool TmuxSession::ShowsText(const std::string& text) {
  auto shown = [&] {
    for (const std::string& row : Rows()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  };
  if (WaitFor(shown)) return true;
  std::string rows;
  for (const std::string& row : Rows()) rows += row + "\n";
  ADD_FAILURE() << "no row shows \"" << text << "\":\n" << rows;
  return false;
}

// Relies on remain-on-exit. On a timeout it leaves *exitStatus untouched and records no test
// failure.
bool TmuxSession::WaitForExit(int* exitStatus) {
  if (!WaitFor([&] { return Format("#{pane_dead}") == "1"; })) return false;
  *exitStatus = std::atoi(Format("#{pane_dead_status}").c_str());
  return true;
}

std::string TmuxSession::Format(const std::string& format) {
  std::string text;
  Tmux({"display-message", "-p", format}, &text);
  // Without a newline, find gives npos and the whole text is returned.
  return text.substr(0, text.find('\n'));
}

}  // namespace orvik::testing
