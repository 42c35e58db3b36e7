// The mail trees the bridge's tests start from: one whose gateway is the
// bridge's (SMTP), and one with no NETDIR.TAB, for the real `mhs init` to
// lay out.
#pragma once

#include "tests/support/mail_tree.h"

namespace orvik::testing {

inline MailTree::Options BridgeTreeOptions() {
  MailTree::Options options;
  options.gateway = "SMTP";
  return options;
}

inline MailTree::Options EmptyTreeOptions() {
  MailTree::Options options;
  options.writeNetdir = false;
  return options;
}

}  // namespace orvik::testing
