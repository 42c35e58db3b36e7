// The option steps of a request that this build does not carry out:
// directory listings (/DIR), compression (/ZIP) and command execution
// (/EXEC). Each is called where the request execution runs it; each says in
// the log and in the answer that the option is not available.
#pragma once

#include <string_view>

#include "gateway/core/answer.h"
#include "gateway/core/gateway.h"
#include "gateway/core/templates.h"
#include "gateway/requests/request_work.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// The option step `option` ("/ZIP", ...) is not carried out: status line and
// log lines; the answer's subject and body then come from
// WriteNotAvailableBody instead of a template.
Status NoteOptionNotAvailable(Gateway& gateway, RequestWork& work, DosFile& log,
                              std::string_view option);
// Subject, carried header lines and the body of such an answer.
Status WriteNotAvailableBody(Gateway& gateway, const RequestWork& work,
                             const TemplateValues& values, Answer& answer);

Status DirStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
               DosFile& log);
Status ZipStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
               DosFile& log);
Status ExecStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
                DosFile& log);

}  // namespace orvik
