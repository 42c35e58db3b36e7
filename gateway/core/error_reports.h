// Mail about mail: read receipts for registered mail, MHS error reports
// forwarded to the administrator, and the gateway's own error reports to a
// requester.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "gateway/requests/templates.h"
#include "platform/status.h"

namespace orvik {

// The receipt decision for a message whose MCB options ask for one: its
// Message-ID is read, and a receipt is sent when there is one.
Status SendReceiptIfAsked(Gateway& gateway);
// The receipt itself, to the reply address.
Status SendReadReceipt(Gateway& gateway);
// Forwards the message in hand (an MHS error report) to the administrator;
// sets `handled`.
Status ForwardErrorReport(Gateway& gateway);
// An error report to the requester, built from the template `templateName`
// in PUBLIC with `values`; nothing when the sender asked for no
// acknowledgement of errors.
Status SendErrorReport(Gateway& gateway, TemplateValues& values, const std::string& templateName);

}  // namespace orvik
