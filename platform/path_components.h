// Folding of the names of a path: empty names and "." go, ".." takes back the
// name before it and never climbs above the start. One rule for DOS paths,
// "\\SERVER" paths, DOS-path arguments and host paths alike. Also whether
// one path, as spelt, lies at or below another.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// The separators of a path as a set of bytes, so that each character of the
// path is tested once, not against every separator in turn.
class PathSeparators {
 public:
  explicit PathSeparators(std::string_view separators) {
    for (char c : separators) isSeparator_[static_cast<unsigned char>(c)] = true;
  }
  bool Has(char c) const { return isSeparator_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> isSeparator_{};
};

// The first separator in text at or after pos, or text.size().
inline size_t FindPathSeparator(std::string_view text, size_t pos,
                                const PathSeparators& separators) {
  while (pos < text.size() && !separators.Has(text[pos])) ++pos;
  return pos;
}

// True when `path` is `dir` or lies below it, as both are spelt: "/a/b" is
// below "/a" and "/a/", "/ab" is not, and every absolute path is below "/".
inline bool IsAtOrBelow(std::string_view path, std::string_view dir) {
  return path.substr(0, dir.size()) == dir &&
         (path.size() == dir.size() || dir.empty() || dir.back() == '/' || path[dir.size()] == '/');
}

// Appends the names of `text`, split at any of `separators`, to *names,
// folding "." and ".." (a ".." with nothing left before it stays at the
// root). Names are handed over as written. Gives how many of the names that
// were in *names before are still there; the names appended follow them.
// NameList is a std::vector<std::string> or a list that keeps its names its
// own way, with size(), empty(), pop_back() and emplace_back(string_view).
template <typename NameList>
size_t FoldPathComponents(std::string_view text, std::string_view separators, NameList* names) {
  const PathSeparators separatorSet(separators);
  size_t kept = names->size();
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t end = FindPathSeparator(text, pos, separatorSet);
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
