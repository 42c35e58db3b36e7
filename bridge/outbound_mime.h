// The RFC 5322 message the bridge hands to the transfer agent, built with
// GMime: From, To (or "undisclosed-recipients:;" for a distribution), Cc,
// Subject (RFC 2047-encoded when it is not ASCII), Date, a Message-ID of
// the bridge's domain, MIME-Version; the text as UTF-8 text/plain (encoded
// so that every line stays 7-bit), each attachment a base64 part under its
// Attachment-Name. Answers of the library say "Auto-Submitted:
// auto-replied" (RFC 3834); list distributions carry List-Id, List-Post,
// List-Unsubscribe (RFC 2919, RFC 2369) and "Precedence: list". Lines end
// in LF, as sendmail -i reads them.
#pragma once

#include <string>
#include <vector>

#include "bridge/bridge_config.h"
#include "bridge/outbound_message.h"
#include "platform/clock.h"

namespace orvik::bridge {

// `parcels` holds the bytes of message.attachments, in their order.
std::string FormatOutboundMime(const OutboundMessage& message, const BridgeConfig& config,
                               const DateTime& now, const std::vector<std::string>& parcels);

}  // namespace orvik::bridge
