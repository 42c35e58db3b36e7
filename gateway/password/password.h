// The default password program's derivation: the remote-access password of a
// day is HMAC-SHA-256 keyed with a secret over the date written MM-DD-YYYY,
// shown as 8 characters of kPasswordAlphabet (5 bits each, from the first 5
// bytes of the MAC, most significant bit first). Anyone who knows the secret
// computes the same password anywhere.
#pragma once

#include <string>
#include <string_view>

namespace orvik {

// 32 characters with no look-alikes (no I, O, 0, 1).
inline constexpr std::string_view kPasswordAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr size_t kPasswordLength = 8;

// The 32 raw bytes of HMAC-SHA-256(key, message).
std::string HmacSha256(std::string_view key, std::string_view message);

// The first 40 bits of `mac` (at least 5 bytes) as 8 alphabet characters.
std::string EncodePassword(std::string_view mac);

// The password of `date` ("MM-DD-YYYY") for `secret`.
std::string DerivePassword(std::string_view secret, std::string_view date);

// True for "MM-DD-YYYY" naming a real calendar day (years 1900-9999).
bool IsValidDateText(std::string_view date);

}  // namespace orvik
