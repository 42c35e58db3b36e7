// How a host error number becomes a Status: one mapping for the real file
// system and for injected faults, so a simulated failure looks exactly like
// a real one to every caller.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/status.h"

namespace orvik {

// The Status for host error `error` met by operation `op` on `subject` (a
// host path or descriptor text). ENOSPC -> kNoSpace, EACCES/EPERM ->
// kAccessDenied, ENOENT/ENOTDIR -> kNotFound, EEXIST -> kExists, EIO ->
// kIoError, EWOULDBLOCK -> kBusy, ...; the DOS error number follows DOS.
Status StatusFromErrno(int error, FsOp op, const std::string& subject);

// The error number spelt `name` ("EIO", "ENOSPC", ...); 0 when unknown.
int ErrnoFromName(const std::string& name);

}  // namespace orvik
