#include "mail/address_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace orvik {
namespace {

struct Forms {
  const char* address;
  const char* written;
  const char* userAndHost;
  const char* comparison;
  const char* personalName;
};

TEST(AddressFormsTest, AllFourForms) {
  const Forms cases[] = {
      {"clerk.mail @ sales {uucp: desk} (Sales Desk)", "clerk.mail @ sales {uucp: desk}",
       "clerk @ sales", "clerk @ sales {uucp: desk}",
       "Sales Desk (clerk.mail @ sales {uucp: desk})"},
      {"CLERK@SALES", "CLERK @ SALES", "CLERK @ SALES", "CLERK @ SALES", "CLERK @ SALES"},
      {"clerk @ sales", "clerk @ sales", "clerk @ sales", "clerk @ sales", "clerk @ sales"},
      // No at sign: empty user and host.
      {"clerk", " @ ", " @ ", " @ ", " @ "},
      {"clerk {x}", " @  {x}", " @ ", " @  {x}", " @  {x}"},
      // A dot in the host is no application part.
      {"a @ hq.north", "a @ hq.north", "a @ hq.north", "a @ hq.north", "a @ hq.north"},
      {"a . app @ h", "a.app @ h", "a @ h", "a @ h", "a.app @ h"},
      // Empty comment: the written form.
      {"a @ h ()", "a @ h", "a @ h", "a @ h", "a @ h"},
      // A comment before the address cuts it away.
      {"(Desk) a @ h", " @ ", " @ ", " @ ", "Desk ( @ )"},
      // Nested brace group: whole in the written form, up to the first "}" otherwise.
      {"a @ h {x {y}}", "a @ h {x {y}}", "a @ h", "a @ h } {x {y}", "a @ h {x {y}}"},
      // "^" in the host ends it.
      {"a @ h^tail", "a @ h", "a @ h", "a @ h", "a @ h"},
      // Comment inside braces belongs to the extended part.
      {"a @ h {x (y)} (Name)", "a @ h {x (y)}", "a @ h", "a @ h {x (y)}", "Name (a @ h {x (y)})"},
      // "{" without "}": the rest of the text is the extended part.
      {"a @ h {dist:news", "a @ h {dist:news", "a @ h", "a @ h {dist:news}", "a @ h {dist:news"},
      {"a @ h { (Name)", "a @ h { (Name)", "a @ h", "a @ h {(Name)}", "a @ h { (Name)"},
      {"a @ h {}", "a @ h {}", "a @ h", "a @ h {}", "a @ h {}"},
      // A "}" before the "{" does not close it.
      {"a} @ h {x", "a} @ h {x", "a} @ h", "a} @ h {x}", "a} @ h {x"},
      {"", " @ ", " @ ", " @ ", " @ "},
  };
  for (const Forms& c : cases) {
    EXPECT_EQ(WrittenForm(c.address), c.written) << c.address;
    EXPECT_EQ(UserAndHostForm(c.address), c.userAndHost) << c.address;
    EXPECT_EQ(ComparisonForm(c.address), c.comparison) << c.address;
    EXPECT_EQ(PersonalNameForm(c.address), c.personalName) << c.address;
  }
}

TEST(AddressFormsTest, SpellingsCompareEqualIgnoringCase) {
  EXPECT_TRUE(EqualsIgnoreCase(WrittenForm("CLERK@SALES"), WrittenForm("clerk @ sales")));
  EXPECT_EQ(UpperCase(ComparisonForm("Clerk.Mail@Sales {Dist:News} (C)")),
            UpperCase(ComparisonForm("clerk @ SALES {dist:news}")));
}

}  // namespace
}  // namespace orvik
