// The option steps of a request that this build does not carry out:
// directory listings (/DIR), compression (/ZIP) and command execution
// (/EXEC). Each is called where the request execution runs it; each says in
// the log and in the answer that the option is not available.
#pragma once

#include "gateway/core/answer.h"
#include "gateway/core/gateway.h"
#include "gateway/requests/request_work.h"
#include "gateway/requests/templates.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

Status DirStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
               DosFile& log);
Status ZipStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
               DosFile& log);
Status ExecStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
                DosFile& log);

}  // namespace orvik
