// Rewriting one of MHS's own files (NETDIR.TAB, NETMGR.QUE) whole, so that
// whoever reads it, MHS included, and whatever happens meanwhile (a kill, a
// power cut) finds either the old file or the new one complete, never a
// file with a record twice or lost. The previous content is kept beside it
// under a backup name (NETDIR.BAK) for the administrator.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// Replaces dosDir\name, which holds `previous`, with `bytes`: both are
// written under temporary names and flushed; the backup takes the name
// backupName (an older backup is replaced), then the new file takes `name`,
// each by one rename that replaces the entry of that name in whatever case
// it is spelt; the names are then made durable. On failure the temporary
// files are removed and the file is left as it was, or already new when
// only making the names durable failed.
Status RewriteTableFile(Dos& dos, const std::string& dosDir, const std::string& name,
                        const std::string& backupName, const std::string& previous,
                        const std::string& bytes);

// Everything from the current position of an open file to its end.
Status ReadRestOfFile(DosFile& file, std::string* bytes);

}  // namespace orvik
