// Small helpers shared by the status-screen files: reaching the console's
// screen through the gateway context and showing what was drawn.
#pragma once

#include "gateway/core/gateway.h"
#include "gateway/core/screen_palette.h"
#include "platform/screen.h"

namespace orvik {

// The console's screen buffer; null when the gateway has no console.
Screen* GatewayScreen(Gateway& gateway);
// The palette in use: the one chosen by DrawScreen, else the adapter's.
ScreenPalette GatewayPalette(Gateway& gateway);
// Shows what was drawn when a terminal is attached (nothing headless).
void ShowDrawing(Gateway& gateway);
// Date at row 2 column 3 and time at row 2 column 71, in title colours.
void WriteTitleDateTime(Gateway& gateway);

}  // namespace orvik
