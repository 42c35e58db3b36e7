// The catalogue of discussion lists, answered for LISTS.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// Writes the catalogue of discussion lists into a new file at outputPath
// (the file always holds at least one line).
Status WriteListCatalogue(Gateway& gateway, const std::string& outputPath);

}  // namespace orvik
