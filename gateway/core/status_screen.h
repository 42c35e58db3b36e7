// The gateway's screen: title box, Job Status box, the status line every
// step rewrites, and with DEBUG the debug window and LIBRARY.DBG. The status
// line is also where ESC stops a run. Without a terminal every status line is
// written as a plain line on standard output. Every text shown or written
// here has the access password masked.
//
// Each operation works on gateway.platform.console (nothing is drawn when
// it is null) and on the StatusScreen that gateway.screen points at (made by
// NewStatusScreen; without one there is no debug window or debug file).
#pragma once

#include <initializer_list>
#include <string_view>

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// Clears the screen, chooses the palette, draws the title and Job Status boxes.
void DrawScreen(Gateway& gateway);
// Date at row 2 column 3 and time at row 2 column 71, in title colours;
// every status line brings them up to date.
void WriteTitleDateTime(Gateway& gateway);
// Writes the seven Job Status fields from the setup and the message in hand.
void RefreshJobStatus(Gateway& gateway);
// Shows one status line (and logs it to the debug window and LIBRARY.DBG
// with DEBUG; waits for a key with STEP). Returns kCancelled when ESC was
// pressed: the caller unwinds and the run ends with the message left queued.
// By then the screen is restored and LIBRARY.DBG closed; every later call
// returns kCancelled at once and shows nothing.
Status ShowStatus(Gateway& gateway, std::string_view text);
// The same for the line made of `parts` ("  To: ", value), joined as
// JoinedText joins them.
Status ShowStatus(Gateway& gateway, std::initializer_list<std::string_view> parts);
// Draws the debug box and opens LIBRARY.DBG (appending) with its header.
Status OpenDebugWindow(Gateway& gateway);
// Shows the cursor, colours 7 on 0, cursor to row 23 column 1; closes LIBRARY.DBG.
void RestoreScreen(Gateway& gateway);

}  // namespace orvik
