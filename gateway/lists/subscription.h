// Subscription requests: joining (SUBSCRIBE) and leaving (DESUBSCRIBE) a
// discussion list by mail.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "gateway/requests/request_table.h"
#include "gateway/requests/templates.h"
#include "platform/status.h"

namespace orvik {

// `listName` empty means the default list. `entry` is the request entry in
// hand (its description is set), or null for a message sent to a list's
// address. `values` are the template values of the message.
Status SubscribeRequest(Gateway& gateway, TemplateValues& values, RequestEntry* entry,
                        const std::string& listName);
Status UnsubscribeRequest(Gateway& gateway, TemplateValues& values, RequestEntry* entry,
                          const std::string& listName);

}  // namespace orvik
