// Queue files: the messages that wait in a queue directory (a gateway's OUT
// or IN) under names without an extension. A queue file that must not be
// read again is set aside under its name with ".BAD" added, where no queue
// scan looks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr char kSetAsideExtension[] = ".BAD";

// An attachment line of a queue file names a bare file of the parcel
// directory beside the queue (OPARCEL, IPARCEL), never a path or a pattern.
bool IsParcelName(const std::string& name);

// The queue files of queueDir (with its final backslash), in directory
// order, at most `most` of them: what a normal search of "*." finds, less
// directories and names with an extension.
Status ListQueueFiles(Dos& dos, const std::string& queueDir, size_t most,
                      std::vector<std::string>* names);

// Renames the queue file at dosPath to dosPath + ".BAD"; a file set aside
// under that name before is replaced.
Status SetAsideQueueFile(Dos& dos, const std::string& dosPath);

}  // namespace orvik
