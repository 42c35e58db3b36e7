// The queue scan: the names of the messages MHS queued in OUT, files
// without an extension, in directory order, at most kMaxQueue per run.
#pragma once

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

inline constexpr size_t kMaxQueue = 99;

// Fills setup.queue and reports the count.
Status ScanQueue(Gateway& gateway);

}  // namespace orvik
