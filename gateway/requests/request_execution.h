// ExecuteRequest: the one answer a request gets. It opens the answer, writes
// the catalogue for INDEX, begins the activity-log entry, writes the first
// header lines, checks the request's target, runs the option steps (COPY,
// DIR, ZIP, EXEC) and has the subject and body written from the chosen
// template or by the import step. The caller closes the answer and the log.
#pragma once

#include <string>

#include "gateway/core/answer.h"
#include "gateway/core/gateway.h"
#include "gateway/core/templates.h"
#include "gateway/requests/request_work.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr std::string_view kFailedStatusLine = "        Status: FAILED (Error 0)";

Status ExecuteRequest(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer* answer,
                      DosFile* log);
// ExecuteRequest on an answer and a log entry of its own, both closed after
// it; *disposition receives what the request makes of the message.
Status AnswerRequest(Gateway& gateway, RequestWork& work, TemplateValues& values,
                     Disposition* disposition);

// Sets work.disposition and chooses the template: WILDCOPY.MSG for a COPY of a name
// with wildcards, NOTFOUND.MSG for a missing target, else ATTACHED.MSG (or
// MESSAGE.WRK for an answer to an address in braces with message text).
Status CheckRequestTarget(Gateway& gateway, RequestWork& work, TemplateValues& values,
                          DosFile& log);

// The target a request text names: cut before its first blank and its
// first "/", trimmed.
std::string RequestTarget(const std::string& requestText);

// The COPY step: the target copied into IPARCEL and named in the answer.
Status CopyStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
                DosFile& log);
// The import step: the source's text put into the answer after IMPORTED.MSG
// (SHOWLIST.MSG for the catalogue of lists), or the NOTFOUND.MSG answer.
Status ImportStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
                  DosFile& log);

}  // namespace orvik
