#include "gateway/password/password.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik {
namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Expected values computed outside this code base:
//   printf %s 12-21-1994 | openssl dgst -sha256 -hmac 'open sesame'
//   printf %s 02-29-2024 | openssl dgst -sha256 -hmac 'k'
// and the passwords by writing the first 40 bits of each digest in groups of
// five bits (d3 d8 15 70 93 -> 11010 01111 01100 00001 01010 11100 00100 10011
// -> 26 15 12 1 10 28 4 19) and looking them up in the alphabet by hand.
struct Known {
  const char* secret;
  const char* date;
  const char* hmacHex;
  const char* password;
} const kKnown[] = {
    {"open sesame", "12-21-1994",
     "d3d8157093d372e89398606e8f3e40733ed23b8fc282109da4918e28af0ce506", "4RNBL6EV"},
    {"k", "02-29-2024", "a61899bef7665534f2ee354e33649209143101adae621a971906096d6a04915a",
     "W2NKVRZZ"},
};

TEST(PasswordTest, MatchesIndependentlyComputedValues) {
  for (const Known& k : kKnown) {
    EXPECT_EQ(Hex(HmacSha256(k.secret, k.date)), k.hmacHex) << k.secret;
    EXPECT_EQ(DerivePassword(k.secret, k.date), k.password) << k.secret;
  }
}

TEST(PasswordTest, EncodingUsesFortyBitsMostSignificantFirst) {
  EXPECT_EQ(EncodePassword(std::string(5, '\0')), "AAAAAAAA");
  EXPECT_EQ(EncodePassword(std::string(5, '\xff')), "99999999");
  // Only the first five bytes count.
  EXPECT_EQ(EncodePassword(std::string("\x08\x42\x10\x84\x21\xff", 6)), "BBBBBBBB");
  EXPECT_EQ(EncodePassword("abcd"), "");
}

TEST(PasswordTest, DependsOnSecretAndDate) {
  EXPECT_NE(DerivePassword("open sesame", "12-21-1994"),
            DerivePassword("open sesame", "12-22-1994"));
  EXPECT_NE(DerivePassword("open sesame", "12-21-1994"),
            DerivePassword("Open sesame", "12-21-1994"));
  std::string password = DerivePassword("", "12-21-1994");
  ASSERT_EQ(password.size(), kPasswordLength);
  EXPECT_EQ(password.find_first_not_of(kPasswordAlphabet), std::string::npos);
}

TEST(PasswordTest, DateTextMustNameARealDay) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"12-21-1994", true},   {"02-29-2024", true},  {"02-29-2000", true},  {"02-29-1900", false},
      {"02-29-2023", false},  {"04-31-2024", false}, {"13-01-2024", false}, {"00-10-2024", false},
      {"01-00-2024", false},  {"1-21-1994", false},  {"12/21/1994", false}, {"12-21-94", false},
      {"12-21-1994 ", false}, {"ab-cd-efgh", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidDateText(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace orvik
