// The password holder's direct request: the password test of a subject, and
// the one request that a subject without its password names (a path, a
// file specification or a command, with HELP, /LOG, /DIR, /EXEC, /ZIP and
// /IMPORT, and an answer subject in parentheses).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "gateway/core/gateway_setup.h"
#include "gateway/core/templates.h"
#include "gateway/requests/request_work.h"
#include "platform/status.h"

namespace orvik {

// True when the password is not empty and the subject begins or ends with it
// (without regard to case); *rest is then the subject without it and without
// the "=" that joins them, trimmed.
bool StripPassword(std::string_view subject, std::string_view password, std::string* rest);

// Moves LIBRARY.LOG to the name -LIBRARY.LOG (replacing an older one); *moved
// is false when there was no LIBRARY.LOG.
using MoveLogFunction = std::function<Status(bool* moved)>;

// Fills the working and template values of the direct request that `subject`
// (without the password) names.
Status PrepareDirectRequest(std::string subject, const GatewaySetup& setup,
                            const MoveLogFunction& moveLog, RequestWork* work,
                            TemplateValues* values);

}  // namespace orvik
