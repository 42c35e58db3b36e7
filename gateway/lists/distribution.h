// Distribution of a message sent to a discussion list to its subscribers.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/templates.h"
#include "platform/status.h"

namespace orvik {

// `listName` empty means the default list; `values` are the template
// values of the message. The message is handled once it returns.
Status DistributeRequest(Gateway& gateway, TemplateValues& values, const std::string& listName);

}  // namespace orvik
