// The address split that routing uses.
#include "mhs/router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik::mhs {
namespace {

TEST(SplitAddressTest, UserAndHostOfEveryForm) {
  struct Case {
    std::string address, user, host;
  };
  // The user part ends at its first dot, so clerk.mail gives clerk, while the host keeps its dots,
  // as in hq.north. An @ inside braces does not split: carol {x@y} has an empty host. Letter case
  // is kept as written.
  const std::vector<Case> cases = {
      {"bob @ hq", "bob", "hq"},
      {"BOB@HQ", "BOB", "HQ"},
      {"clerk.mail @ sales {uucp: desk} (Sales Desk)", "clerk", "sales"},
      {"a @ hq.north", "a", "hq.north"},
      {"ANN @ SMTP {ann@example.com} (Ann)", "ANN", "SMTP"},
      {"carol {x@y}", "carol", ""},
      {"carol", "carol", ""},
      {"carol.app (Carol)", "carol", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    AddressParts parts = SplitAddress(c.address);
    EXPECT_EQ(parts.user, c.user) << c.address;
    EXPECT_EQ(parts.host, c.host) << c.address;
  }
}

}  // namespace
}  // namespace orvik::mhs
