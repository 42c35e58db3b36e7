#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "gateway/core/debug_log.h"
#include "gateway/core/joined_text.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/screen_access.h"
#include "gateway/core/status_screen.h"
#include "gateway/core/status_screen_state.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace orvik {
namespace {

constexpr int kStatusRow = 14;
constexpr int kStatusColumn = 2;
constexpr size_t kStatusWidth = 78;
constexpr uint8_t kStatusLineAttribute = 0x70;  // 0 on 7 in both palettes

// The line as the status row shows it: two blanks, the text without its
// leading blanks, padded or cut to the row's width.
void WriteStatusLine(Screen* screen, std::string_view text) {
  if (screen == nullptr) return;
  const size_t firstShown = std::min(text.find_first_not_of(' '), text.size());
  std::string line = "  ";
  line.append(text.substr(firstShown));
  line.resize(kStatusWidth, ' ');
  screen->Write(kStatusRow, kStatusColumn, line, kStatusLineAttribute);
}

// Without a terminal nobody sees the screen: the line goes to standard output.
void WritePlainLine(Gateway& gateway, std::string_view text) {
  Console* console = gateway.platform.console;
  StatusScreen* state = gateway.screen;
  if (console == nullptr || !console->headless() || state == nullptr) return;
  if (state->plainLine) {
    state->plainLine(std::string(text));
  } else {
    WritePlainLineToStandardOutput(text);
  }
}

bool PollKey(Gateway& gateway, KeyEvent* event) {
  Console* console = gateway.platform.console;
  return console != nullptr && console->keyboard().Poll(event);
}

// STEP: one key lets the run go on, whatever it is (ESC too). A keyboard
// that can never give a key (no terminal) lets it go on at once.
void WaitForStep(Gateway& gateway) {
  WriteDebugWindowLine(gateway, "Press a key to continue ...");
  ShowDrawing(gateway);
  Console* console = gateway.platform.console;
  KeyEvent ignored;
  if (console != nullptr) (void)console->keyboard().Wait(&ignored);
}

// ESC: the text that was about to be shown still goes into LIBRARY.DBG, the
// screen is given back and the run ends with the message left queued.
Status TerminateByUser(Gateway& gateway, std::string_view maskedText) {
  constexpr std::string_view kLine = "  Terminated By User";
  WriteStatusLine(GatewayScreen(gateway), kLine);
  WritePlainLine(gateway, kLine);
  if (gateway.setup.debug) {
    WriteDebugWindowLine(gateway, "Orvikon - Terminated By User");
    // The run ends either way; a failing debug file cannot stop that.
    (void)AppendDebugFileLine(gateway, std::string(maskedText));
    if (gateway.setup.step) WaitForStep(gateway);
  }
  RestoreScreen(gateway);
  if (gateway.screen != nullptr) gateway.screen->terminated = true;
  return Status::Error(StatusCode::kCancelled, "Terminated By User");
}

}  // namespace

Status ShowStatus(Gateway& gateway, std::string_view text) {
  if (gateway.screen != nullptr && gateway.screen->terminated) {
    return Status::Error(StatusCode::kCancelled, "Terminated By User");
  }
  // A direct request's subject carries the access password.
  std::string maskedStorage;
  const std::string_view masked = MaskedView(gateway.setup, text, &maskedStorage);
  WriteTitleDateTime(gateway);

  KeyEvent key;
  if (PollKey(gateway, &key) && key.key == Key::kEscape) return TerminateByUser(gateway, masked);

  Screen* screen = GatewayScreen(gateway);
  WriteStatusLine(screen, masked);
  WritePlainLine(gateway, masked);
  Status logged;
  if (gateway.setup.debug) {
    const std::string debugLine(masked);
    WriteDebugWindowLine(gateway, debugLine);
    logged = AppendDebugFileLine(gateway, debugLine);
    if (logged.ok() && gateway.setup.step) WaitForStep(gateway);
  }
  if (screen != nullptr) screen->currentAttribute = GatewayPalette(gateway).BoxText();
  ShowDrawing(gateway);
  return logged;
}

Status ShowStatus(Gateway& gateway, std::initializer_list<std::string_view> parts) {
  return ShowStatus(gateway, JoinedText(parts).view());
}

}  // namespace orvik
