/*
 * Rebuilds the run's list of queued messages and shows how many there are. The old list is emptied
 * first, so names from an earlier scan do not survive a failed listing. An empty queue shows no
 * count.
 */
#include "gateway/core/queue_scan.h"

#include <vector>

#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "mail/queue_file.h"
#include "platform/dos_files.h"

namespace orvik {

Status ScanQueue(Gateway& gateway) {
  std::vector<std::string>& queue = gateway.setup.queue;
  queue.clear();
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "Counting Messages"));
  ORVIK_RETURN_IF_ERROR(
      ListQueueFiles(*gateway.platform.dos, OutDirectory(gateway.setup), kMaxQueue, &queue));
  if (queue.size() > 1) {
    return ShowStatus(gateway, "  " + std::to_string(queue.size()) + " Messages");
  }
  if (queue.size() == 1) return ShowStatus(gateway, "  " + std::string("1") + " Message");
  return Status::Ok();
}

}  // namespace orvik
