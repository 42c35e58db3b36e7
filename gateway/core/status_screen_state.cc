#include "gateway/core/status_screen_state.h"

#include <cstdio>

#include "gateway/core/gateway.h"

namespace orvik {
namespace {

void WriteToStandardOutput(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // MHS may watch the output while the run goes on.
  std::fflush(stdout);
}

}  // namespace

std::unique_ptr<StatusScreen> NewStatusScreen(Gateway& gateway) {
  auto state = std::make_unique<StatusScreen>();
  state->plainLine = WriteToStandardOutput;
  gateway.screen = state.get();
  return state;
}

}  // namespace orvik
