/*
 * Pins down how Internet and MHS addresses turn into each other at the bridge. An inbound sender
 * becomes a user at the bridge host with the full Internet address in braces, and
 * InternetAddressOf reads it back from there. Recipients map to the library or to one of its
 * lists, and OutboundFromAddress turns those MHS forms back into Internet addresses. The tests
 * share no state, only a helper that builds the configuration.
 */
#include "bridge/internet_address.h"

#include <gtest/gtest.h>

#include "mail/address_forms.h"

namespace orvik::bridge {
namespace {

// An empty listsDomain stands for a site without a domain for its lists, where a list is reached
// as library+name at the main domain.
BridgeConfig Config(const char* listsDomain = "lists.example.org") {
  BridgeConfig config;
  config.domain = "example.org";
  config.listsDomain = listsDomain;
  return config;
}

// Characters are dropped before the cut to eight: "john.smith" loses its dot, then JOHNSMITH is
// cut to JOHNSMIT. Cutting first would leave only JOHNSMI. A local part with nothing usable left
// still needs a user name, hence INTERNET.
TEST(InternetAddressTest, MhsUserNameKeepsWhatMhsAllows) {
  const struct {
    const char* local;
    const char* user;
  } cases[] = {
      {"joe", "JOE"},        {"john.smith", "JOHNSMIT"},
      {"a-b_c", "A-B_C"},    {"verylongname", "VERYLONG"},
      {"+++", "INTERNET"},   {"", "INTERNET"},
      {"o'brien", "OBRIEN"},
  };
  for (const auto& c : cases) EXPECT_EQ(MhsUserName(c.local), c.user) << c.local;
}

// Quoted local parts, address literals and a second @ are refused rather than interpreted. Braces
// must fail because they delimit the address inside an MHS address, and line breaks because they
// would start a new header line.
TEST(InternetAddressTest, PlainAddressesOnly) {
  const struct {
    const char* address;
    bool plain;
  } cases[] = {
      {"joe@example.net", true},
      {"first.last+tag@mail.example.co.uk", true},
      {"joe", false},
      {"@example.net", false},
      {"joe@", false},
      {"joe@example..net", false},
      {"joe@.example.net", false},
      {"\"joe smith\"@example.net", false},
      {"joe}@example.net", false},
      {"joe@exa mple.net", false},
      {"joe@example.net\r\nBcc: x@y.z", false},
      {"a@b@example.net", false},
      {"joe@[127.0.0.1]", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainInternetAddress(c.address), c.plain) << c.address;
  // 250 letters and "@b.org" make 256 characters, all of them allowed, so only the length can
  // refuse this address.
  EXPECT_FALSE(IsPlainInternetAddress(std::string(250, 'a') + "@b.org"));
}

TEST(InternetAddressTest, SenderTravelsInTheBraceGroupAndComesBack) {
  const std::string address =
      InboundSenderAddress("smtp", "Joe.Bloggs@Example.NET", "Joe (Jr) {B}");
  // The host and user are upper-cased, but the braces keep the sender's own spelling. Parentheses
  // and braces vanish from the display name, since they would end or open a group of the MHS
  // address.
  EXPECT_EQ(address, "JOEBLOGG @ SMTP {Joe.Bloggs@Example.NET} (Joe Jr B)");
  // The forms the gateway stores and compares keep the brace group, and
  // tell two correspondents with the same MHS user name apart.
  EXPECT_EQ(WrittenForm(address), "JOEBLOGG @ SMTP {Joe.Bloggs@Example.NET}");
  // Both senders shorten to JOEBLOGG, so only the brace group can make these forms differ.
  EXPECT_NE(ComparisonForm(address),
            ComparisonForm(InboundSenderAddress("SMTP", "joe.bloggs2@example.net", "")));
  std::string back;
  ASSERT_TRUE(InternetAddressOf(WrittenForm(address), "SMTP", &back));
  EXPECT_EQ(back, "Joe.Bloggs@Example.NET");
  // A blank display name adds no parentheses at all.
  EXPECT_EQ(InboundSenderAddress("SMTP", "ann@example.net", " "), "ANN @ SMTP {ann@example.net}");
}

// The host is compared without regard to case. A brace group counts only when it holds exactly one
// plain address, so a DIST: list or two addresses give false.
TEST(InternetAddressTest, InternetAddressOfOnlyForTheBridgeHost) {
  const struct {
    const char* mhs;
    bool found;
    const char* internet;
  } cases[] = {
      {"JOE @ SMTP {joe@example.net}", true, "joe@example.net"},
      {"JOE @ smtp {joe@example.net} (Joe)", true, "joe@example.net"},
      {"JOE @ HQ {joe@example.net}", false, ""},
      {"JOE @ SMTP", false, ""},
      {"JOE @ SMTP {DIST:SALES}", false, ""},
      {"JOE @ SMTP {joe@example.net, x@y.z}", false, ""},
  };
  for (const auto& c : cases) {
    std::string internet;
    EXPECT_EQ(InternetAddressOf(c.mhs, "SMTP", &internet), c.found) << c.mhs;
    if (c.found) {
      EXPECT_EQ(internet, c.internet);
    }
  }
}

// Either form of list address, name@lists domain or library+name, ends in the same DIST: group
// with the name in upper case. Without a lists domain only the plus form works.
TEST(InternetAddressTest, RecipientsMapToTheLibraryAndItsLists) {
  const struct {
    const char* listsDomain;
    const char* recipient;
    RecipientKind kind;
    const char* mhs;
  } cases[] = {
      {"lists.example.org", "library@example.org", RecipientKind::kLibrary, "LIBRARY @ LIBHOST"},
      {"lists.example.org", "<LIBRARY@Example.Org>", RecipientKind::kLibrary, "LIBRARY @ LIBHOST"},
      {"lists.example.org", "demo@lists.example.org", RecipientKind::kList,
       "LIBRARY @ LIBHOST {DIST:DEMO}"},
      {"lists.example.org", "library+Sales@example.org", RecipientKind::kList,
       "LIBRARY @ LIBHOST {DIST:SALES}"},
      {"", "library+sales@example.org", RecipientKind::kList, "LIBRARY @ LIBHOST {DIST:SALES}"},
      {"", "sales@lists.example.org", RecipientKind::kUnknown, ""},
      {"lists.example.org", "someone@example.org", RecipientKind::kUnknown, ""},
      {"lists.example.org", "library@example.net", RecipientKind::kUnknown, ""},
      {"lists.example.org", "toolongname@lists.example.org", RecipientKind::kUnknown, ""},
      {"lists.example.org", "a.b@lists.example.org", RecipientKind::kUnknown, ""},
      {"lists.example.org", "library+@example.org", RecipientKind::kUnknown, ""},
      {"lists.example.org", "library", RecipientKind::kUnknown, ""},
  };
  for (const auto& c : cases) {
    const InboundRecipient mapped =
        MapInboundRecipient(Config(c.listsDomain), "LIBHOST", c.recipient);
    EXPECT_EQ(mapped.kind, c.kind) << c.recipient;
    // An unknown recipient must also leave the MHS address empty.
    EXPECT_EQ(mapped.mhsAddress, c.mhs) << c.recipient;
  }
}

// The library's own sender may carry the host LIBRARY or the configured host name, and a list may
// be written LIBRARY.DEMO or as a DIST: group. A correspondent at the bridge host maps to the
// address in the braces.
TEST(InternetAddressTest, OutboundFromMapsTheLibraryAndItsLists) {
  const struct {
    const char* listsDomain;
    const char* from;
    bool mapped;
    const char* internet;
    const char* list;
  } cases[] = {
      {"lists.example.org", "LIBRARY @ LIBRARY (Orvikon Library)", true, "library@example.org", ""},
      {"lists.example.org", "library @ libhost", true, "library@example.org", ""},
      {"lists.example.org", "LIBRARY.DEMO @ LIBRARY (Demo list)", true, "demo@lists.example.org",
       "DEMO"},
      {"lists.example.org", "LIBRARY @ LIBRARY {DIST:DEMO} (Demo list)", true,
       "demo@lists.example.org", "DEMO"},
      {"", "LIBRARY @ LIBRARY {DIST:DEMO}", true, "library+demo@example.org", "DEMO"},
      {"lists.example.org", "JOE @ SMTP {joe@example.net}", true, "joe@example.net", ""},
      {"lists.example.org", "ALICE @ HQ", false, "", ""},
      {"lists.example.org", "LIBRARY @ HQ", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string internet;
    // Starts non-empty to prove that a mapped sender without a list clears the output instead of
    // leaving it alone.
    std::string list = "stale";
    EXPECT_EQ(OutboundFromAddress(Config(c.listsDomain), "LIBHOST", c.from, &internet, &list),
              c.mapped)
        << c.from;
    if (!c.mapped) continue;
    EXPECT_EQ(internet, c.internet) << c.from;
    EXPECT_EQ(list, c.list) << c.from;
  }
}

}  // namespace
}  // namespace orvik::bridge
