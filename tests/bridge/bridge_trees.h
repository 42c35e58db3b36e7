// The mail tree most of the bridge's tests start from: one whose gateway is
// the bridge's (SMTP). (EmptyTreeOptions, in mail_tree.h, gives one for the
// real `mhs init` to lay out.)
#pragma once

#include "tests/support/mail_tree.h"

namespace orvik::testing {

inline MailTree::Options BridgeTreeOptions() {
  MailTree::Options options;
  options.gateway = "SMTP";
  return options;
}

}  // namespace orvik::testing
