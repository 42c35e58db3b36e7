// Subscription requests: joining (SUBSCRIBE) and leaving (DESUBSCRIBE) a
// discussion list by mail.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/message_handler.h"
#include "gateway/core/templates.h"
#include "platform/status.h"

namespace orvik {

// `listName` empty means the default list. `entryDescription` is the
// description of the keyword request in hand, which the operation sets, or
// null for a message sent to a list's address. `values` are the template
// values of the message; *disposition receives what the request makes of it.
Status SubscribeRequest(Gateway& gateway, TemplateValues& values, std::string* entryDescription,
                        const std::string& listName, Disposition* disposition);
Status UnsubscribeRequest(Gateway& gateway, TemplateValues& values, std::string* entryDescription,
                          const std::string& listName, Disposition* disposition);

}  // namespace orvik
