#include "bridge/bridge_log.h"

#include "common/dates.h"
#include "platform/clock.h"
#include "platform/dos_files.h"

namespace orvik::bridge {

Status AppendBridgeLog(Platform& platform, const BridgePaths& paths, const std::string& text) {
  DateTime now;
  if (platform.clock != nullptr) now = platform.clock->Now();
  std::string line = FormatDate(now) + " " + FormatTime(now) + " ";
  // A value from a message must not start a line of its own in the log.
  for (const char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  line += "\r\n";
  DosFile log;
  ORVIK_RETURN_IF_ERROR(platform.dos->OpenAppend(paths.log, &log));
  Status written = log.Write(line);
  Status closed = log.Close();
  return written.ok() ? closed : written;
}

}  // namespace orvik::bridge
