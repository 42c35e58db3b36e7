// Folding of the names of a path: empty names and "." go, ".." takes back the
// name before it and never climbs above the start. One rule for DOS paths,
// "\\SERVER" paths, DOS-path arguments and host paths alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// Appends the names of `text`, split at any of `separators`, to *names,
// folding "." and ".." (a ".." with nothing left before it stays at the
// root). Names are kept as written. Gives how many of the names that were in
// *names before are still there; the names appended follow them.
size_t FoldPathComponents(std::string_view text, std::string_view separators,
                          std::vector<std::string>* names);

}  // namespace orvik
