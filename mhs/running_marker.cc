/*
 * Takes the file lock that keeps two MHS processes from working on one mail tree. A successful
 * call leaves the marker open in the caller's DosFile, and the hold lasts as long as that file
 * stays open.
 */
#include "mhs/running_marker.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace orvik::mhs {

Status HoldRunningMarker(Dos& dos, const MailTree& tree, double waitSeconds, DosFile* marker) {
  const std::string path = tree.RunningMarkerPath();
  // Checked before the loop, so a tree that was never laid out fails at once with its own message.
  if (!dos.Exists(path)) {
    return Status::NotFound(path + " is missing (lay the mail tree out with mhs init)");
  }
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(waitSeconds));
  while (true) {
    Status status = dos.Open(path, DosAccess::kReadWrite, DosShare::kExclusive, marker);
    if (status.ok()) return status;
    // Both codes count as held and lead to another try; any other failure ends the wait at once.
    bool held = status.code() == StatusCode::kBusy || status.code() == StatusCode::kAccessDenied;
    if (!held) return status.WithContext(path);
    // The deadline is tested after an attempt, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= deadline) {
      char seconds[32];
      std::snprintf(seconds, sizeof(seconds), "%g", waitSeconds);
      return Status::Error(StatusCode::kBusy, "MHS is busy: " + path +
                                                  " is held by another MHS process (waited " +
                                                  seconds + " s); try again later");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace orvik::mhs
