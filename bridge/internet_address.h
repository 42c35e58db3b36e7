// Addresses across the bridge. An Internet correspondent is an MHS
// extended address on the bridge's host:
//   USER @ SMTP {user@example.com} (Display Name)
// USER is the local part cut to a valid MHS user name; the brace group
// carries the Internet address, which the address forms keep apart, so an
// answer to that address comes back to the bridge and goes to it.
//
// Inbound recipients map by the configuration: library@DOMAIN (any case) to
// the LIBRARY gateway, LIST@LISTSDOMAIN and library+LIST@DOMAIN to
// "LIBRARY @ HOST {DIST:LIST}". Outbound, the gateway's own address maps
// back to library@DOMAIN and a list's return address (an application part
// or a DIST: group naming the list) to the list's Internet address.
#pragma once

#include <string>
#include <string_view>

#include "bridge/bridge_config.h"

namespace orvik::bridge {

// The local part upper-cased, cut at 8 characters, keeping letters, digits,
// "-" and "_" only; "INTERNET" when nothing is left.
std::string MhsUserName(std::string_view localPart);

// "USER @ BRIDGE {address}" plus " (displayName)" when the display name
// (CP437 already) is not empty; braces, parentheses and line breaks are
// dropped from the display name. `address` must be a plain addr-spec
// (IsPlainInternetAddress).
std::string InboundSenderAddress(std::string_view bridgeName, std::string_view address,
                                 std::string_view displayName);

// local@domain with a printable-ASCII local part and domain, no blanks, no
// braces, parentheses, quotes, angle brackets or commas, at most 254 bytes.
bool IsPlainInternetAddress(std::string_view address);

// The address trimmed and taken out of one pair of angle brackets, as an
// envelope address may come ("<joe@a.net>").
std::string Unbracketed(std::string_view address);

// The Internet address an MHS address on host bridgeName carries in its
// brace group; false when the host is another or the group holds no plain
// Internet address.
bool InternetAddressOf(std::string_view mhsAddress, std::string_view bridgeName,
                       std::string* internetAddress);

// The host of an MHS address, "" when it has no "@" (before any brace group
// or comment).
std::string MhsHostOf(std::string_view mhsAddress);

enum class RecipientKind { kLibrary, kList, kUnknown };

struct InboundRecipient {
  RecipientKind kind = RecipientKind::kUnknown;
  std::string listName;    // upper case, for kList
  std::string mhsAddress;  // "LIBRARY @ HOST" or "LIBRARY @ HOST {DIST:LIST}"
};

// Maps an envelope recipient. libraryHost is the host the LIBRARY gateway
// serves (NETDIR.TAB's gateway record; the gateway's name when it has none).
InboundRecipient MapInboundRecipient(const BridgeConfig& config, std::string_view libraryHost,
                                     std::string_view recipient);

// The Internet address of an outbound From: the library's own address
// ("LIBRARY @ HOST", comment ignored) gives library@DOMAIN; a list's return
// address ("LIBRARY.LIST @ HOST" or "LIBRARY @ HOST {DIST:LIST}") gives
// LIST@LISTSDOMAIN (library+LIST@DOMAIN without a lists domain); an
// address whose brace group is a plain Internet address (an Internet
// correspondent's own) gives that. False for any other.
bool OutboundFromAddress(const BridgeConfig& config, std::string_view libraryHost,
                         std::string_view mhsFrom, std::string* internetAddress,
                         std::string* listName);

// The list's Internet address as above, list name in lower case.
std::string ListInternetAddress(const BridgeConfig& config, std::string_view listName);

}  // namespace orvik::bridge
