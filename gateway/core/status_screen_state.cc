#include "gateway/core/status_screen_state.h"

#include <unistd.h>

#include <cstdio>

#include "gateway/core/gateway.h"

namespace orvik {

void WritePlainLineToStandardOutput(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Written in large pieces, as a file or pipe takes them best; a terminal
  // gets each line as it comes.
  static const bool terminal = isatty(fileno(stdout)) != 0;
  if (terminal) std::fflush(stdout);
}

std::unique_ptr<StatusScreen> NewStatusScreen(Gateway& gateway) {
  auto state = std::make_unique<StatusScreen>();
  gateway.screen = state.get();
  return state;
}

}  // namespace orvik
