#include "platform/path_components.h"

#include <algorithm>

namespace orvik {
namespace {

// The first separator at or after pos, or the end. Written out because
// find_first_of looks every character up in the separators with a call of
// its own, and every path of the run is split here.
size_t FindSeparator(std::string_view text, size_t pos, std::string_view separators) {
  for (size_t i = pos; i < text.size(); ++i) {
    for (char separator : separators) {
      if (text[i] == separator) return i;
    }
  }
  return text.size();
}

}  // namespace

size_t FoldPathComponents(std::string_view text, std::string_view separators,
                          std::vector<std::string>* names) {
  size_t kept = names->size();
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t end = FindSeparator(text, pos, separators);
    std::string_view name = text.substr(pos, end - pos);
    pos = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!names->empty()) names->pop_back();
      kept = std::min(kept, names->size());
      continue;
    }
    names->emplace_back(name);
  }
  return kept;
}

}  // namespace orvik
