// The bridge's sending side, run as its INPOST.EXE: every closed queue file
// in OUT becomes one RFC 5322 message handed to the sendmail command with
// all its Internet recipients. A queue file (and its attachment in OPARCEL)
// leaves OUT only after the hand-off succeeded; a temporary failure leaves
// it for the next run; a file that cannot be read as SMF-70 is set aside.
#pragma once

#include "bridge/bridge_context.h"

namespace orvik::bridge {

struct SendSummary {
  int sent = 0;
  int deferred = 0;  // left in OUT for the next run
  int setAside = 0;
};

// Sends what OUT holds; the exit status for INPOST.EXE (0 unless the
// queue could not be read at all).
int RunSend(BridgeContext& context, SendSummary* summary);

}  // namespace orvik::bridge
