// The bridge's sending side, run as its INPOST.EXE: every closed queue file
// in OUT becomes one RFC 5322 message handed to the sendmail command with
// all its Internet recipients. A queue file (and its attachment in OPARCEL)
// leaves OUT only after the hand-off succeeded; a temporary failure leaves
// it for the next run; a file that cannot be read as SMF-70 is set aside.
// A closed file is one under a queue name (no extension: writers publish
// under that name only when done) that no writer holds locked; a locked
// one waits for the next run.
#pragma once

#include "bridge/bridge_context.h"
#include "bridge/send_handoff.h"

namespace orvik::bridge {

struct SendSummary {
  int sent = 0;
  int deferred = 0;  // left in OUT for the next run
  int setAside = 0;
};

// Sends what OUT holds; the exit status for INPOST.EXE (0 unless the
// queue could not be read, or a file of it removed or set aside).
int RunSend(BridgeContext& context, SendSummary* summary);
// The same with the hand-off given (tests record it); RunSend uses
// NewSendmailHandOff. One line per file sent, deferred or set aside goes
// to the bridge's log (counts and reasons, never the message's text or
// addresses); a summary line to context.out.
int RunSend(BridgeContext& context, MailHandOff& handOff, SendSummary* summary);

}  // namespace orvik::bridge
