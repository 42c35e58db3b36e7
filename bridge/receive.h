// orvikbridge receive: one RFC 5322 message on standard input, from an MTA's
// pipe transport, queued as an SMF-70 message in the bridge's IN (its
// attachment in IPARCEL) for MHS to deliver. The exit status is the MTA's
// answer: 0 only once the message is safely queued (or deliberately
// dropped as machine mail, and logged), EX_TEMPFAIL when it could not be
// written, so the MTA tries again; EX_DATAERR for input that is refused,
// EX_NOUSER for a recipient the bridge does not serve. Refused, and so a
// permanent failure the MTA bounces: a message over the configured size
// (reading stops there), a header over kMaxHeaderBytes, MIME nested deeper
// than kMaxMimeDepth, a sender (From, else the envelope) that is no plain
// Internet address. Each message gets one line in the bridge's log, never
// its text.
#pragma once

#include <string>

#include "bridge/bridge_context.h"

namespace orvik::bridge {

struct ReceiveOptions {
  std::string envelopeSender;  // --from (may be empty: a bounce)
  std::string recipient;       // --to
};

// Reads context.in whole and returns the exit status.
int RunReceive(BridgeContext& context, const ReceiveOptions& options);

}  // namespace orvik::bridge
