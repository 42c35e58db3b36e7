// StatusScreen: what the gateway's screen keeps between calls during one
// run: the palette chosen when the screen was drawn, whether the debug
// window is open and LIBRARY.DBG while DEBUG is on, where plain status lines
// go without a terminal, and whether ESC has ended the run. Gateway::screen
// points at it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "tui/palette.h"

namespace orvik {

struct Gateway;

class StatusScreen {
 public:
  Palette palette;
  bool debugWindowOpen = false;
  DosFile debugFile;  // LIBRARY.DBG, open for appending while DEBUG is on
  // Set once ESC ended the run; every later status line is refused.
  bool terminated = false;
  // Receives each status line when the console is headless (one call per
  // line, without a line end); while empty, the lines go to standard output.
  std::function<void(const std::string& line)> plainLine;
};

// Writes one plain status line (and its line end) on standard output.
void WritePlainLineToStandardOutput(std::string_view line);

// A status screen whose plain lines go to standard output; points
// gateway.screen at it. The caller keeps it for the whole run.
std::unique_ptr<StatusScreen> NewStatusScreen(Gateway& gateway);

}  // namespace orvik
