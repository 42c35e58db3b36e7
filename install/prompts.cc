/*
 * Reads answers key by key and prints the accepted ones itself.
 */
#include "install/prompts.h"

#include <cstdint>
#include <string>

#include "install/install_run.h"
#include "platform/standard_input_keys.h"

namespace orvik {
namespace {

inline constexpr uint8_t kEscapeKey = 0x1B;
inline constexpr uint8_t kBackspaceKey = 0x08;
inline constexpr uint8_t kDeleteKey = 0x7F;  // what a terminal sends for Backspace

bool IsEnter(uint8_t key) { return key == '\r' || key == '\n'; }

}  // namespace

bool AskYesNo(void (*print)(const std::string&)) {
  uint8_t key = 0;
  // A failed read counts as "no", so key is looked at only after a successful one.
  bool yes = ReadStandardInputKey(&key) && (key == 'Y' || key == 'y');
  print(yes ? "Y\n" : "N\n");
  return yes;
}

bool ReadHostName(std::string* name) {
  name->clear();
  for (;;) {
    uint8_t key = 0;
    // Characters typed before the cancel stay in name, so callers must go by the result.
    if (!ReadStandardInputKey(&key) || key == kEscapeKey) return false;
    if (IsEnter(key)) return true;
    if (key == kBackspaceKey || key == kDeleteKey) {
      if (name->empty()) continue;
      name->pop_back();
      // Steps back, blanks the character and steps back again.
      PrintError("\b \b");
      continue;
    }
    // Control keys and a ninth character are dropped without echo.
    if (key < ' ' || name->size() >= kMaxGatewayNameLength) continue;
    name->push_back(static_cast<char>(key));
    PrintError(std::string(1, static_cast<char>(key)));
  }
}

}  // namespace orvik
