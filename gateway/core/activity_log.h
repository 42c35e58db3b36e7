// The activity log, gatewayDir PUBLIC\LIBRARY.LOG: one entry per answered
// request, opened by a line of dashes and the date, sender, recipient and
// subject of the message in hand (the access password masked).
#pragma once

#include <vector>

#include "gateway/core/gateway.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// LIBRARY.LOG kept open for one run (Gateway::activityLog): opened for
// appending at the run's first entry, so that every later entry costs one
// write and no look-up. Whoever lets the file be moved, replaced or removed
// (the /LOG request, a program run) retires the handle: the next entry opens
// the file afresh, while an entry begun before goes on where it began, as it
// would with a handle of its own. Retired handles stay open to the run's end.
class RunActivityLog {
 public:
  DosFile& file() { return file_; }
  void Retire();

 private:
  DosFile file_;
  std::vector<DosFile> retired_;
};

// Opens LIBRARY.LOG for appending (or shares the run's handle) and writes
// the first five lines of an activity-log entry; the caller adds its lines
// and closes *log. The entry is gathered and goes to the file in one write
// when *log is closed.
Status WriteLogEntry(Gateway& gateway, DosFile* log);

// Gateway::activityLog retired, when there is one.
void RetireActivityLog(Gateway& gateway);

}  // namespace orvik
