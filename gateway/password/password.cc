/*
 * Derives a day's password in two steps: HmacSha256 computes the MAC and EncodePassword turns its
 * first 40 bits into characters. DerivePassword chains them, and an empty string carries a failure
 * through both. IsValidDateText is a separate check that callers make beforehand, as the
 * derivation takes any text as its date.
 */
#include "gateway/password/password.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>

namespace orvik {

std::string HmacSha256(std::string_view key, std::string_view message) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // An empty key is still a key; HMAC wants a non-null pointer for it.
  static const unsigned char kEmpty = 0;
  const void* keyData = key.empty() ? &kEmpty : static_cast<const void*>(key.data());
  if (HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac,
           &length) == nullptr) {
    return std::string();
  }
  return std::string(reinterpret_cast<const char*>(mac), length);
}

std::string EncodePassword(std::string_view mac) {
  if (mac.size() < 5) return std::string();
  uint64_t bits = 0;
  // Packs five bytes into the low 40 bits, the first byte highest. The cast keeps bytes of 0x80
  // and above from being sign-extended over the others.
  for (size_t i = 0; i < 5; ++i) bits = (bits << 8) | static_cast<unsigned char>(mac[i]);
  std::string password;
  for (size_t i = 0; i < kPasswordLength; ++i) {
    // The shift runs from 35 down to 0 in steps of 5. A first byte of 0x08 has the top five bits
    // 00001, index 1, so the password begins with B.
    password += kPasswordAlphabet[(bits >> (35 - 5 * i)) & 31];
  }
  return password;
}

std::string DerivePassword(std::string_view secret, std::string_view date) {
  return EncodePassword(HmacSha256(secret, date));
}

bool IsValidDateText(std::string_view date) {
  // The length test comes first so that the fixed positions read below exist.
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (date[i] < '0' || date[i] > '9') return false;
  }
  auto number = [&](size_t at, size_t n) {
    int value = 0;
    for (size_t i = at; i < at + n; ++i) value = value * 10 + (date[i] - '0');
    return value;
  };
  int month = number(0, 2), day = number(3, 2), year = number(6, 4);
  if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // 02-29-2000 passes, because 2000 is divisible by 400; 02-29-1900 fails, because 1900 is
  // divisible by 100 but not by 400.
  int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= days;
}

}  // namespace orvik
