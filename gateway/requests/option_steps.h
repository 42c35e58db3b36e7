// The option steps of a request whose target was found: a directory
// listing (/DIR), compression of the request's files with PKZIP (/ZIP) and
// a command run for its output (/EXEC). Each makes its result in IPARCEL
// under a name reserved there and names it in the answer's attachment
// lines; a listing or command output asked for with /IMPORT goes into the
// body instead and is removed after it.
//
// PKZIP and the command run through the command interpreter, never a shell,
// from the gateway's PUBLIC directory (where the request's relative paths
// were found), with standard output to NUL and within the interpreter's
// time limit. Only whether the expected file exists afterwards counts: a
// program that fails, cannot start or runs past the limit (its output then
// removed) gives the ZIPERR.MSG or EXECERR.MSG answer, with a copy to the
// administrator, and the run goes on.
#pragma once

#include <string>
#include <string_view>

#include "gateway/core/answer.h"
#include "gateway/core/gateway.h"
#include "gateway/core/templates.h"
#include "gateway/requests/request_work.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// The name the recipient sees for an archive or command output: the name
// cut before its first "." when at least two characters precede it, then
// `wildcardName` if it holds "*", then `extension` (".ZIP", ".OUT") appended.
std::string OptionAttachmentName(const std::string& name, std::string_view wildcardName,
                                 std::string_view extension);

Status DirStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
               DosFile& log);
Status ZipStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
               DosFile& log);
Status ExecStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
                DosFile& log);

}  // namespace orvik
