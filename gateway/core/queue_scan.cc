#include "gateway/core/queue_scan.h"

#include <vector>

#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "platform/dos_files.h"

namespace orvik {

Status ScanQueue(Gateway& gateway) {
  std::vector<std::string>& queue = gateway.setup.queue;
  queue.clear();
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "Counting Messages"));
  std::vector<DosDirEntry> entries;
  ORVIK_RETURN_IF_ERROR(gateway.platform.dos->Search(
      OutDirectory(gateway.setup) + "*.", kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive,
      &entries));
  for (const DosDirEntry& entry : entries) {
    if (queue.size() == kMaxQueue) break;
    if ((entry.attributes & (kAttrDirectory | kAttrVolume)) != 0) continue;
    if (entry.name.find('.') != std::string::npos) continue;
    queue.push_back(entry.name);
  }
  if (queue.size() > 1) {
    return ShowStatus(gateway, "  " + std::to_string(queue.size()) + " Messages");
  }
  if (queue.size() == 1) return ShowStatus(gateway, "  " + std::string("1") + " Message");
  return Status::Ok();
}

}  // namespace orvik
