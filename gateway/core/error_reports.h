// Mail about mail: the registered-mail receipt sent when a request asks for
// one, and the forwarding of MHS error reports to the MHS administrator.
#pragma once

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// Sends "Message Read: " + subject back to replyAddress. The message is
// processed further as usual afterwards.
Status SendReadReceipt(Gateway& gateway);
// Forwards the queued message to adminName @ hostName (with its attachment)
// and sets message.handled.
Status ForwardErrorReport(Gateway& gateway);

}  // namespace orvik
