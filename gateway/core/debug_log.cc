/*
 * Records a run's status lines in two independent places, a text window on the screen and a file
 * that is only appended to. OpenDebugWindow has to come first: it sets debugWindowOpen and opens
 * debugFile in the shared StatusScreen, and until then the two line writers do nothing. Without a
 * screen the file is still written; without a StatusScreen the box is drawn but no line is
 * recorded.
 */
#include "gateway/core/debug_log.h"

#include "common/dates.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/screen_access.h"
#include "gateway/core/status_screen.h"
#include "gateway/core/status_screen_state.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/screen.h"
#include "tui/box.h"
#include "tui/palette.h"
#include "tui/text_window.h"

namespace orvik {
namespace {

constexpr char kProductName[] = "Orvikon";
constexpr size_t kDebugDateLineWidth = 54;
// Inside the debug box, which OpenDebugWindow draws on rows 16 to 24.
constexpr TextWindow kDebugWindow{17, 4, 23, 78};
constexpr uint8_t kWindowAttribute = 0x07;  // 7 on 0 in both palettes

}  // namespace

std::string DebugHeaderDateLine(const std::string& date, const std::string& time) {
  const std::string line =
      "========= " + date + " ====== " + time + " ============================";
  // The cut takes its excess from the closing run of signs, so a longer date or time shortens that
  // run instead of widening the line.
  return line.substr(0, kDebugDateLineWidth);
}

void WriteDebugWindowLine(Gateway& gateway, const std::string& text) {
  StatusScreen* state = gateway.screen;
  Screen* screen = GatewayScreen(gateway);
  if (state == nullptr || !state->debugWindowOpen || screen == nullptr) return;
  const uint8_t attribute =
      text.starts_with(kProductName) ? state->palette.HighlightOnBlack() : kWindowAttribute;
  WriteTextWindowLine(*screen, kDebugWindow, text, attribute, kWindowAttribute);
}

Status AppendDebugFileLine(Gateway& gateway, const std::string& line) {
  StatusScreen* state = gateway.screen;
  // A file that is not open counts as success, so callers need not know whether the debug file is
  // in use.
  if (state == nullptr || !state->debugFile.isOpen()) return Status::Ok();
  Status written = state->debugFile.WriteLine(line);
  if (!written.ok()) {
    (void)state->debugFile.Close();
    return written;
  }
  return Status::Ok();
}

Status OpenDebugWindow(Gateway& gateway) {
  StatusScreen* state = gateway.screen;
  if (Screen* screen = GatewayScreen(gateway); screen != nullptr) {
    const Palette palette = GatewayPalette(gateway);
    DrawBox(*screen, 16, 1, 24, Screen::kColumns, palette.BoxFrame(), palette.BoxText());
    screen->Write(16, 3, " Debug Information ", palette.BoxFrame());
    if (state != nullptr) {
      screen->Fill(kDebugWindow.top, kDebugWindow.left, kDebugWindow.bottom, kDebugWindow.right,
                   ' ', kWindowAttribute);
      // Set only once the box and the blank window are drawn, so no line can land on rows still
      // showing something else.
      state->debugWindowOpen = true;
    }
    ShowDrawing(gateway);
  }
  if (state == nullptr || gateway.platform.dos == nullptr) return Status::Ok();

  const std::string path = PublicFile(gateway.setup, kDebugLogFile);
  // A failure here is returned with the window already open, so later lines can still reach the
  // screen.
  ORVIK_RETURN_IF_ERROR(gateway.platform.dos->OpenAppend(path, &state->debugFile));
  DateTime now;
  if (gateway.platform.clock != nullptr) now = gateway.platform.clock->Now();
  // These lines go to the file only, not to the window. AppendDebugFileLine writes text as given,
  // so the command line is masked here.
  const std::string header[] = {
      "",
      DebugHeaderDateLine(FormatDate(now), FormatTime(now)),
      std::string("Orvikon : ") + gateway.setup.version,
      "Command Issued  : " + MaskPassword(gateway.setup, gateway.setup.commandLine),
      "",
  };
  for (const std::string& line : header) ORVIK_RETURN_IF_ERROR(AppendDebugFileLine(gateway, line));
  return Status::Ok();
}

}  // namespace orvik
