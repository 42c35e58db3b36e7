// Answers for what this build of the gateway does not carry out: the option
// steps /DIR, /ZIP and /EXEC and the discussion-list operations. They say so
// plainly, in the answer and in the activity log, and claim nothing else.
#pragma once

#include <string>
#include <string_view>

#include "gateway/core/answer.h"
#include "gateway/core/gateway.h"
#include "gateway/requests/request_work.h"
#include "gateway/requests/templates.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr std::string_view kNotAvailableStatus =
    "        Status: NOT AVAILABLE IN THIS BUILD";

// The option step `option` ("/ZIP", ...) is not carried out: status line and
// log lines; the answer's subject and body then come from
// WriteNotAvailableBody instead of a template.
Status NoteOptionNotAvailable(Gateway& gateway, RequestWork& work, DosFile& log,
                              std::string_view option);
// Subject, carried header lines and the body of such an answer.
Status WriteNotAvailableBody(Gateway& gateway, const RequestWork& work,
                             const TemplateValues& values, Answer& answer);

// A whole answer to the sender of the message, with a log entry, saying that
// `what` (for example "Joining the discussion list SALES") is not available.
Status SendNotAvailableAnswer(Gateway& gateway, const std::string& option, const std::string& what);

}  // namespace orvik
