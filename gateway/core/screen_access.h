// How the status-screen files reach the console's screen through the gateway
// context: the screen buffer, the palette it is drawn in, and showing what
// was drawn. Every helper copes with a gateway that has no console.
#pragma once

#include "gateway/core/gateway.h"
#include "platform/screen.h"
#include "tui/palette.h"

namespace orvik {

// The console's screen buffer; null when the gateway has no console or one
// whose buffer nobody will look at.
Screen* GatewayScreen(Gateway& gateway);
// The palette in use: the one chosen by DrawScreen, else the adapter's.
Palette GatewayPalette(Gateway& gateway);
// Shows what was drawn when a terminal is attached (nothing headless).
void ShowDrawing(Gateway& gateway);

}  // namespace orvik
