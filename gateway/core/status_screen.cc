/*
 * Draws the fixed frame and hands the screen back at the end. DrawScreen leaves its palette in the
 * StatusScreen, when there is one, for later calls; ShowStatus refreshes the date and time with
 * each line it shows. WriteTitleDateTime only writes to the Screen, so its callers must follow
 * with ShowDrawing.
 */
#include "gateway/core/status_screen.h"

#include "common/dates.h"
#include "common/text.h"
#include "gateway/core/screen_access.h"
#include "gateway/core/status_screen_state.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "tui/box.h"
#include "tui/palette.h"

namespace orvik {
namespace {

constexpr char kSecondTitle[] = "Mail-Driven File Library and Discussion List Server";
constexpr int kTitleWidth = 76;

}  // namespace

void WriteTitleDateTime(Gateway& gateway) {
  Screen* screen = GatewayScreen(gateway);
  if (screen == nullptr || gateway.platform.clock == nullptr) return;
  // One reading serves both fields, so the date and time shown cannot fall on different sides of
  // midnight.
  const DateTime now = gateway.platform.clock->Now();
  const uint8_t attribute = GatewayPalette(gateway).TitleText();
  screen->Write(2, 3, FormatDate(now), attribute);
  screen->Write(2, 71, FormatTime(now), attribute);
}

void DrawScreen(Gateway& gateway) {
  Screen* screen = GatewayScreen(gateway);
  if (screen == nullptr) return;
  const Palette palette = ChoosePalette(screen->monochrome);
  if (gateway.screen != nullptr) gateway.screen->palette = palette;
  screen->Clear(kPlainAttribute);

  DrawBox(*screen, 1, 1, 4, Screen::kColumns, palette.TitleFrame(), palette.TitleText());
  screen->Write(2, 2, Centre("Orvikon Gateway v" + gateway.setup.version, kTitleWidth),
                palette.TitleText());
  screen->Write(3, 2, Centre(kSecondTitle, kTitleWidth), palette.TitleText());
  // Comes after the titles because row 2 is shared: the centred line starts at column 2, the date
  // at column 3.
  WriteTitleDateTime(gateway);

  DrawBox(*screen, 5, 1, 15, Screen::kColumns, palette.BoxFrame(), palette.BoxText());
  // Row 14, between this separator and the bottom edge at row 15, stays free for the status line.
  DrawSeparator(*screen, 13, 1, Screen::kColumns, palette.BoxFrame());
  screen->Write(13, 3, " Job Status ", palette.BoxFrame());
  screen->Write(13, 65, " ESC = Cancel ", palette.BoxFrame());
  screen->currentAttribute = palette.BoxText();
  ShowDrawing(gateway);
}

void RestoreScreen(Gateway& gateway) {
  // Done before the screen check, so LIBRARY.DBG is closed even when there is no screen.
  if (gateway.screen != nullptr && gateway.screen->debugFile.isOpen()) {
    // Every line was written through; a failing close loses nothing more.
    (void)gateway.screen->debugFile.Close();
  }
  Screen* screen = GatewayScreen(gateway);
  if (screen == nullptr) return;
  screen->cursorVisible = true;
  screen->currentAttribute = kPlainAttribute;
  screen->cursorRow = 23;
  screen->cursorColumn = 1;
  ShowDrawing(gateway);
}

}  // namespace orvik
