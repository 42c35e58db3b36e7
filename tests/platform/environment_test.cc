// The environment record: each variable lands in its own field, and the
// whole environment is kept for the programs started later. The one test
// that sets variables, since reading them is what it checks.
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace orvik {
namespace {

TEST(ReadEnvironmentTest, EachVariableInItsField) {
  const struct {
    const char* name;
    std::string Environment::*field;
  } cases[] = {
      {"ORVIK_DRIVES", &Environment::drives},
      {"ORVIK_NETWARE", &Environment::netware},
      {"ORVIK_NOW", &Environment::now},
      {"ORVIK_FAULT", &Environment::fault},
      {"TERM", &Environment::terminal},
      {"ORVIK_PATH", &Environment::dosSearchPath},
      {"PATH", &Environment::hostSearchPath},
      {"LIBPWD", &Environment::libraryPassword},
      {"MAIL", &Environment::mail},
      {"MV", &Environment::mhsRoot},
      {"ORVIK_COMMAND_TIMEOUT", &Environment::commandTimeout},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(setenv(c.name, (std::string("value of ") + c.name).c_str(), 1), 0);
  }
  unsetenv("ORVIK_HEADLESS");
  Environment environment = ReadEnvironment();
  for (const auto& c : cases) {
    EXPECT_EQ(environment.*c.field, std::string("value of ") + c.name) << c.name;
    const std::string entry = std::string(c.name) + "=value of " + c.name;
    EXPECT_NE(std::find(environment.variables.begin(), environment.variables.end(), entry),
              environment.variables.end())
        << entry;
  }
  EXPECT_FALSE(environment.headless);

  for (const auto& c : cases) unsetenv(c.name);
  environment = ReadEnvironment();
  for (const auto& c : cases) EXPECT_EQ(environment.*c.field, "") << c.name;
}

TEST(ReadEnvironmentTest, HeadlessAsSoonAsItIsSet) {
  ASSERT_EQ(setenv("ORVIK_HEADLESS", "", 1), 0);
  EXPECT_TRUE(ReadEnvironment().headless);
  unsetenv("ORVIK_HEADLESS");
  EXPECT_FALSE(ReadEnvironment().headless);
}

}  // namespace
}  // namespace orvik
