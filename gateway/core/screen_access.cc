#include "gateway/core/screen_access.h"

#include "gateway/core/status_screen_state.h"
#include "platform/console.h"

namespace orvik {

Screen* GatewayScreen(Gateway& gateway) {
  Console* console = gateway.platform.console;
  // Drawing a screen nobody sees was a third of a headless run's work.
  if (console == nullptr || !console->keepsScreen()) return nullptr;
  return &console->screen();
}

Palette GatewayPalette(Gateway& gateway) {
  if (gateway.screen != nullptr) return gateway.screen->palette;
  Screen* screen = GatewayScreen(gateway);
  return ChoosePalette(screen != nullptr && screen->monochrome);
}

void ShowDrawing(Gateway& gateway) {
  Console* console = gateway.platform.console;
  if (console != nullptr && !console->headless()) console->Refresh();
}

}  // namespace orvik
