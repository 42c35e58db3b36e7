// Host-file reads and published writes for the stand-in (a whole DOS file is
// read with common/whole_file.h). Every file that appears in a queue,
// mailbox or PUBLIC is written under a temporary name and published
// complete (PendingFile), so no reader ever sees half of it.
//
// A "source path" given on the mhs command line is a DOS path when it starts
// with a drive letter and colon ("F:\TEXT\NOTE.TXT"), else a host path; both
// are read through the file-system seam.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::mhs {

bool IsDosPath(const std::string& path);

// The host path of a source path (a DOS path is resolved; it must exist).
Status ResolveSourcePath(Dos& dos, const std::string& path, std::string* hostPath);

Status ReadWholeHostFile(FileSystem& fs, const std::string& hostPath, std::string* bytes);

// Publishes `bytes` as dosDir + a fresh unique name; *name is the bare name.
Status PublishUniqueFile(Dos& dos, const std::string& dosDir, const std::string& bytes,
                         std::string* name);
// Publishes `bytes` under dosPath; kExists when that name is taken.
Status PublishNewFile(Dos& dos, const std::string& dosPath, const std::string& bytes);
// Copies the host file into dosDir under a fresh unique name, in blocks.
Status CopyToUniqueName(Dos& dos, const std::string& sourceHostPath, const std::string& dosDir,
                        std::string* name, uint64_t* size);

}  // namespace orvik::mhs
