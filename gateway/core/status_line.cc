#include <string>

#include "common/text.h"
#include "gateway/core/debug_log.h"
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

void WriteStatusLine(Gateway& gateway, const std::string& line) {
  if (Screen* screen = GatewayScreen(gateway); screen != nullptr) {
    screen->Write(kStatusRow, kStatusColumn, PadRight(line, kStatusWidth), kStatusLineAttribute);
  }
}

// Without a terminal nobody sees the screen: the line goes to standard output.
void WritePlainLine(Gateway& gateway, const std::string& text) {
  Console* console = gateway.platform.console;
  StatusScreen* state = gateway.screen;
  if (console == nullptr || !console->headless()) return;
  if (state != nullptr && state->plainLine) state->plainLine(text);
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
Status TerminateByUser(Gateway& gateway, const std::string& maskedText) {
  const std::string line = "  Terminated By User";
  WriteStatusLine(gateway, line);
  WritePlainLine(gateway, line);
  if (gateway.setup.debug) {
    WriteDebugWindowLine(gateway, "Orvikon - Terminated By User");
    // The run ends either way; a failing debug file cannot stop that.
    (void)AppendDebugFileLine(gateway, maskedText);
    if (gateway.setup.step) WaitForStep(gateway);
  }
  RestoreScreen(gateway);
  if (gateway.screen != nullptr) gateway.screen->terminated = true;
  return Status::Error(StatusCode::kCancelled, "Terminated By User");
}

}  // namespace

Status ShowStatus(Gateway& gateway, const std::string& text) {
  if (gateway.screen != nullptr && gateway.screen->terminated) {
    return Status::Error(StatusCode::kCancelled, "Terminated By User");
  }
  // A direct request's subject carries the access password.
  const std::string masked = MaskPassword(gateway.setup, text);
  WriteTitleDateTime(gateway);

  KeyEvent key;
  if (PollKey(gateway, &key) && key.key == Key::kEscape) return TerminateByUser(gateway, masked);

  WriteStatusLine(gateway, "  " + TrimLeft(masked));
  WritePlainLine(gateway, masked);
  Status logged;
  if (gateway.setup.debug) {
    WriteDebugWindowLine(gateway, masked);
    logged = AppendDebugFileLine(gateway, masked);
    if (logged.ok() && gateway.setup.step) WaitForStep(gateway);
  }
  if (Screen* screen = GatewayScreen(gateway); screen != nullptr) {
    screen->currentAttribute = GatewayPalette(gateway).BoxText();
  }
  ShowDrawing(gateway);
  return logged;
}

}  // namespace orvik
