/*
 * Checks how the text of the bridge's settings becomes a BridgeConfig and how a BridgeConfig
 * becomes text again. ParseBridgeConfig works on a string, so no file or mail tree is needed. It
 * fills in defaults for absent keys, and on an error it leaves the caller's config as it was.
 * FormatBridgeConfig is its counterpart, and the last test sends one config through both.
 */
#include "bridge/bridge_config.h"

#include <gtest/gtest.h>

namespace orvik::bridge {
namespace {

TEST(BridgeConfigTest, ReadsEveryKeyWhateverTheCaseAndBlanks) {
  BridgeConfig config;
  // Lines may end in CR LF, in LF or, for the last one, in nothing. Blanks around key and value
  // are cut, but those inside the sendmail command stay because they separate its arguments. The
  // domain is folded to lower case and the library to upper case.
  ASSERT_TRUE(ParseBridgeConfig("; settings\r\n"
                                "  DOMAIN =  Example.ORG \r\n"
                                "lists-domain=lists.example.org\n"
                                "\r\n"
                                "Library = books\r\n"
                                "sendmail = /usr/sbin/sendmail -C /etc/pf\r\n"
                                "max-size = 2048",
                                &config)
                  .ok());
  EXPECT_EQ(config.domain, "example.org");
  EXPECT_EQ(config.listsDomain, "lists.example.org");
  EXPECT_EQ(config.library, "BOOKS");
  EXPECT_EQ(config.sendmail, "/usr/sbin/sendmail -C /etc/pf");
  EXPECT_EQ(config.maxSize, 2048u);
}

TEST(BridgeConfigTest, DefaultsForWhatTheFileLeavesOut) {
  BridgeConfig config;
  ASSERT_TRUE(ParseBridgeConfig("domain = example.org\r\n", &config).ok());
  EXPECT_EQ(config.listsDomain, "");
  EXPECT_EQ(config.library, "LIBRARY");
  EXPECT_EQ(config.sendmail, "/usr/sbin/sendmail");
  EXPECT_EQ(config.maxSize, kDefaultMaxSize);
}

TEST(BridgeConfigTest, RefusesWhatItCannotReadNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"domain = a.org\r\nmax-sise = 5\r\n", "line 2: unknown setting \"max-sise\""},
      {"domain a.org\r\n", "line 1: no \"=\""},
      {"domain = a.org\r\nmax-size = 10k\r\n", "line 2: max-size must be"},
      {"domain = a.org\r\nmax-size = 0\r\n", "line 2: max-size must be"},
      {"domain = a.org\r\nmax-size = -1\r\n", "line 2: max-size must be"},
      {"library = LIBRARY\r\n", "no domain set"},
      {"domain = a.org\r\nsendmail =\r\n", "may not be empty"},
  };
  for (const Case& c : cases) {
    BridgeConfig config;
    // A marker value. Most cases hold a good "domain = a.org" before the faulty line, so a parser
    // that filled in the config as it read would overwrite it.
    config.domain = "untouched";
    const Status status = ParseBridgeConfig(c.text, &config);
    EXPECT_FALSE(status.ok()) << c.text;
    EXPECT_NE(status.ToString().find(c.message), std::string::npos) << status.ToString();
    EXPECT_EQ(config.domain, "untouched") << "a refused file changes nothing";
  }
}

TEST(BridgeConfigTest, WrittenFileReadsBackTheSame) {
  BridgeConfig config;
  config.domain = "example.org";
  config.listsDomain = "lists.example.org";
  config.library = "BOOKS";
  config.sendmail = "/usr/sbin/sendmail -C /tmp/x";
  config.maxSize = 123456;
  const std::string text = FormatBridgeConfig(config);
  // Looks at the first line end only: the first LF must directly follow a CR. With no CR LF in the
  // text, the right side would wrap to 0 and the check would fail.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "lines end in CR LF";
  BridgeConfig back;
  ASSERT_TRUE(ParseBridgeConfig(text, &back).ok());
  EXPECT_EQ(back.domain, config.domain);
  EXPECT_EQ(back.listsDomain, config.listsDomain);
  EXPECT_EQ(back.library, config.library);
  EXPECT_EQ(back.sendmail, config.sendmail);
  EXPECT_EQ(back.maxSize, config.maxSize);
}

}  // namespace
}  // namespace orvik::bridge
