// The bridge's settings: PUBLIC\BRIDGE.CFG of its gateway directory, one
// "key = value" per line (keys compared without regard to case, blanks
// around both trimmed), ";" starting a comment line. Keys: domain,
// lists-domain, library, sendmail, max-size. An unknown key or a value that
// does not parse is an error naming its line, so a mistyped setting is never
// silently ignored.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::bridge {

inline constexpr char kDefaultBridgeName[] = "SMTP";
inline constexpr char kDefaultLibraryName[] = "LIBRARY";
inline constexpr char kDefaultSendmail[] = "/usr/sbin/sendmail";
inline constexpr uint64_t kDefaultMaxSize = 10 * 1024 * 1024;
inline constexpr char kBridgeConfigName[] = "BRIDGE.CFG";

struct BridgeConfig {
  std::string domain;       // "example.org": library@domain reaches the library
  std::string listsDomain;  // "lists.example.org": LIST@listsDomain; empty: library+LIST@domain
  std::string library = kDefaultLibraryName;  // the LIBRARY gateway's name
  // The hand-off command: a host program and its first arguments, split at
  // blanks; the bridge appends "-i -f SENDER -- RECIPIENTS". Never a shell.
  std::string sendmail = kDefaultSendmail;
  uint64_t maxSize = kDefaultMaxSize;  // bytes of an inbound message, at most
};

// Parses the file's text. kInvalidArgument "BRIDGE.CFG line N: reason" for
// an unknown key, a line without "=", a max-size that is not a whole
// positive number; kInvalidArgument when domain is missing.
Status ParseBridgeConfig(const std::string& text, BridgeConfig* config);
// The file's text: a comment line, then every key in the order above, each
// line ended by CR LF.
std::string FormatBridgeConfig(const BridgeConfig& config);
// Reads and parses the file at dosPath.
Status ReadBridgeConfig(Dos& dos, const std::string& dosPath, BridgeConfig* config);

}  // namespace orvik::bridge
