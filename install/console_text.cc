#include <cstdio>
#include <string>

#include "install/install_run.h"

namespace orvik {

// Both streams are flushed at once: the operator sees each question before
// the program waits for its answer, and the two streams keep their order.
void PrintOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void PrintError(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace orvik
