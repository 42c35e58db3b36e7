#include "bridge/mime_library.h"

#include <gmime/gmime.h>

namespace orvik::bridge {

void StartMime() {
  // A function-local static is initialised once, even across threads.
  static const bool started = [] {
    g_mime_init();
    return true;
  }();
  (void)started;
}

}  // namespace orvik::bridge
