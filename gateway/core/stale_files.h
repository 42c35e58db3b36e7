// Left-overs of a run that was killed while it wrote: temporary files of
// answers and attachment copies that were never published. They carry names
// that no directory search shows and MHS never takes, so only this clean-up
// at start-up ever sees them.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// Removes unpublished temporary files from IN, IPARCEL and PUBLIC.
Status RemoveStaleFiles(Gateway& gateway);

// True for a name PendingFile gives its temporary files.
bool IsTemporaryFileName(const std::string& name);

}  // namespace orvik
