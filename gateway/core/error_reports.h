// Mail about mail: the registered-mail receipt sent when a request asks for
// one, the forwarding of MHS error reports to the MHS administrator, and the
// gateway's own error reports to a requester.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/templates.h"
#include "platform/status.h"

namespace orvik {

// Sends "Message Read: " + subject back to replyAddress. The message is
// processed further as usual afterwards.
Status SendReadReceipt(Gateway& gateway);
// Forwards the queued message to adminName @ hostName (with its attachment);
// the message is then handled.
Status ForwardErrorReport(Gateway& gateway);
// An error report to the requester with a copy to the list administrator
// (the MHS administrator when none is known), built from the template
// `templateName` in PUBLIC with `values`. Nothing is sent when the sender
// asked for no acknowledgement of errors.
Status SendErrorReport(Gateway& gateway, TemplateValues& values, const std::string& templateName);

}  // namespace orvik
