// The terminal console: an ncursesw screen showing the buffer, and a
// keyboard that reads the terminal's bytes itself (key_decoder.h). Only the
// cells that changed since the last Refresh are written (screen_encoder.h).
// The terminal is given back by Close, by the destructor and, should the
// program end without either, at exit.
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/screen_encoder.h"
#include "platform/terminal_palette.h"

namespace orvik {
namespace {

// Asks xterm-like terminals to report Ctrl-Enter (ESC [27;5;13~) and other
// modified keys that would otherwise look unmodified; and the reset.
constexpr char kReportModifiedKeys[] = "\033[>4;1m";
constexpr char kResetModifiedKeys[] = "\033[>4m";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Box-drawing characters need a UTF-8 character type; the user's locale
// when it is one, else the C library's built-in UTF-8 locale.
void ChooseUtf8Locale() {
  if (std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
    return;
  }
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C.utf8");
}

// Writes a control sequence past ncurses and the C library's buffers.
bool WriteToTerminal(const char* sequence) {
  size_t length = std::strlen(sequence);
  while (length > 0) {
    ssize_t written = write(STDOUT_FILENO, sequence, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    sequence += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

class TerminalConsole;
TerminalConsole* openConsole = nullptr;  // the one terminal console, for the exit hook

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(TerminalConsole* console) : console_(console) {}
  bool Poll(KeyEvent* event) override;
  bool Wait(KeyEvent* event) override;

 private:
  // Reads what the terminal has within `timeoutMs` (-1: until something comes).
  void Read(int timeoutMs);

  TerminalConsole* console_;
  KeyDecoder decoder_;
  bool ended_ = false;  // the terminal is gone: no key will ever come again
};

class TerminalConsole : public Console {
 public:
  TerminalConsole() : keyboard_(this) {}
  ~TerminalConsole() override { Close(); }

  // `terminalType` is TERM.
  bool Start(const std::string& terminalType);
  Screen& screen() override { return screen_; }
  Keyboard& keyboard() override { return keyboard_; }
  void Refresh() override;
  bool headless() const override { return false; }
  void Close() override;

 private:
  void SetUpColours();
  void Draw(const ScreenRun& run);
  // True when the terminal's size changed; ncurses is told and all is redrawn.
  bool Resized();

  Screen screen_;
  TerminalKeyboard keyboard_;
  SCREEN* terminal_ = nullptr;
  TerminalColours colours_ = TerminalColours::kMonochrome;
  bool modifiedKeys_ = false;  // the terminal may be asked to report modified keys
  bool askedForModifiedKeys_ = false;
  // What the terminal shows; none until the first Refresh.
  std::unique_ptr<Screen> shown_;
  int shownRow_ = 0, shownColumn_ = 0;
  int shownVisible_ = -1;
  uint64_t rungBells_ = 0;
};

bool TerminalKeyboard::Poll(KeyEvent* event) {
  console_->Refresh();
  Read(0);
  if (decoder_.Next(NowMs(), event)) return true;
  // An ESC just read may begin a sequence: its next bytes are a moment away.
  int64_t left = decoder_.MillisecondsUntilTimeout(NowMs());
  if (left < 0) return false;
  Read(static_cast<int>(left));
  if (decoder_.Next(NowMs(), event)) return true;
  left = decoder_.MillisecondsUntilTimeout(NowMs());
  // Nothing more will come to complete it; let the wait run out.
  if (ended_ && left > 0) poll(nullptr, 0, static_cast<int>(left));
  return decoder_.Next(NowMs(), event);
}

bool TerminalKeyboard::Wait(KeyEvent* event) {
  for (;;) {
    // Also after a signal woke the wait: a resized terminal is redrawn at once.
    console_->Refresh();
    if (decoder_.Next(NowMs(), event)) return true;
    int64_t left = decoder_.MillisecondsUntilTimeout(NowMs());
    if (ended_) {
      if (left < 0) return false;
      poll(nullptr, 0, static_cast<int>(left));
      continue;
    }
    Read(static_cast<int>(left));
  }
}

void TerminalKeyboard::Read(int timeoutMs) {
  if (ended_) return;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&input, 1, timeoutMs);
  if (ready < 0) return;  // a signal (a resize, say): the caller looks again
  if (ready == 0) return;
  char bytes[256];
  ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count > 0) {
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(count)), NowMs());
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    ended_ = true;
  }
}

bool TerminalConsole::Start(const std::string& terminalType) {
  ChooseUtf8Locale();
  terminal_ = newterm(terminalType.empty() ? nullptr : terminalType.c_str(), stdout, stdin);
  if (terminal_ == nullptr) return false;
  set_term(terminal_);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  SetUpColours();
  screen_.monochrome = colours_ == TerminalColours::kMonochrome;
  // The Linux console would take the request for a change of text attributes.
  modifiedKeys_ = terminalType.compare(0, 5, "linux") != 0;
  return true;
}

void TerminalConsole::SetUpColours() {
  colours_ = TerminalColours::kMonochrome;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= PairCount(TerminalColours::kSixteen)) {
    colours_ = TerminalColours::kSixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= PairCount(TerminalColours::kEight)) {
    colours_ = TerminalColours::kEight;
  } else {
    return;
  }
  int side = colours_ == TerminalColours::kSixteen ? 16 : 8;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int background = 0; background < side; ++background) {
    for (int foreground = 0; foreground < side; ++foreground) {
      int pair = PairNumber(colours_, foreground, background);
      if (pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                  static_cast<short>(background));
    }
  }
}

void TerminalConsole::Draw(const ScreenRun& run) {
  TerminalStyle style = StyleFor(run.attribute, colours_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.underline) attributes |= A_UNDERLINE;
  if (style.reverse) attributes |= A_REVERSE;
  for (size_t i = 0; i < run.characters.size(); ++i) {
    uint8_t character = style.invisible ? ' ' : static_cast<uint8_t>(run.characters[i]);
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(character)), 0};
    cchar_t cell;
    setcchar(&cell, text, attributes, static_cast<short>(style.pair), nullptr);
    // The bottom-right cell reports an error (the cursor cannot advance) but is drawn.
    (void)mvadd_wch(run.row - 1, run.column - 1 + static_cast<int>(i), &cell);
  }
}

bool TerminalConsole::Resized() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return false;
  }
  if (size.ws_row == LINES && size.ws_col == COLS) return false;
  resizeterm(size.ws_row, size.ws_col);
  clearok(curscr, TRUE);
  return true;
}

void TerminalConsole::Refresh() {
  if (terminal_ == nullptr) return;
  bool resized = Resized();
  bool cellsChanged = resized || !shown_ || shown_->generation != screen_.generation;
  bool cursorMoved = screen_.cursorRow != shownRow_ || screen_.cursorColumn != shownColumn_ ||
                     static_cast<int>(screen_.cursorVisible) != shownVisible_;
  for (; rungBells_ < screen_.bells; ++rungBells_) beep();
  if (!cellsChanged && !cursorMoved) return;
  if (cellsChanged) {
    for (const ScreenRun& run : EncodeChanges(resized ? nullptr : shown_.get(), screen_)) {
      Draw(run);
    }
    if (!shown_) shown_ = std::make_unique<Screen>();
    *shown_ = screen_;
  }
  bool inside = screen_.cursorRow >= 1 && screen_.cursorRow <= Screen::kRows &&
                screen_.cursorColumn >= 1 && screen_.cursorColumn <= Screen::kColumns;
  bool show = screen_.cursorVisible && inside;
  if (curs_set(show ? 1 : 0) == ERR && !show) {
    // A terminal that cannot hide the cursor gets it parked in the corner.
    move(Screen::kRows - 1, Screen::kColumns - 1);
  } else if (inside) {
    move(screen_.cursorRow - 1, screen_.cursorColumn - 1);
  }
  refresh();
  if (modifiedKeys_ && !askedForModifiedKeys_) {
    // Straight to the terminal, once ncurses has flushed what it had.
    askedForModifiedKeys_ = WriteToTerminal(kReportModifiedKeys);
  }
  shownRow_ = screen_.cursorRow;
  shownColumn_ = screen_.cursorColumn;
  shownVisible_ = screen_.cursorVisible;
}

void TerminalConsole::Close() {
  if (terminal_ == nullptr) return;
  if (askedForModifiedKeys_) WriteToTerminal(kResetModifiedKeys);
  askedForModifiedKeys_ = false;
  curs_set(1);
  endwin();
  delscreen(terminal_);
  terminal_ = nullptr;
  if (openConsole == this) openConsole = nullptr;
}

void CloseAtExit() {
  if (openConsole != nullptr) openConsole->Close();
}

}  // namespace

std::unique_ptr<Console> OpenConsole(const Environment& environment) {
  if (environment.headless || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
      openConsole != nullptr) {
    return NewUnseenConsole();
  }
  auto console = std::make_unique<TerminalConsole>();
  if (!console->Start(environment.terminal)) return NewUnseenConsole();
  static bool hooked = false;
  if (!hooked) {
    std::atexit(CloseAtExit);
    hooked = true;
  }
  openConsole = console.get();
  return console;
}

}  // namespace orvik
