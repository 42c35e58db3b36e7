#include "platform/path_components.h"

#include <algorithm>

namespace orvik {

size_t FoldPathComponents(std::string_view text, std::string_view separators,
                          std::vector<std::string>* names) {
  size_t kept = names->size();
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of(separators, pos);
    if (end == std::string_view::npos) end = text.size();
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
