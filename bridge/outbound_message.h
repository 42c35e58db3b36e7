// What a queue file in the bridge's OUT says about the Internet message it
// becomes: who it is from, who gets it, its subject, text and attachments.
// Taken from the SMF-70 header the way MHS delivers it: the Send-To entries
// when the message has that field (a list distribution, whose To names the
// list), else the To and Copies-To entries; only those on the bridge's host
// with a plain Internet address in their brace group are Internet
// recipients, each once.
//
// The bridge sends only as the library and its lists: a From that is a
// list's return address makes a list distribution, and a distribution whose
// From is its author's Internet address (a list that leaves replies with the
// author) goes out under that From with the library as envelope sender, so
// bounces never reach the author. Every other MHS From is the library
// speaking (its notices and error reports come from its administrator's
// MHS address): it goes out as library@DOMAIN under that address's name,
// an answer. An Internet address as the From of a message that is no
// distribution is refused: the bridge would speak for an address it does
// not own.
#pragma once

#include <string>
#include <vector>

#include "bridge/bridge_config.h"
#include "mail/smf_message.h"

namespace orvik::bridge {

enum class OutboundKind {
  kAnswer,      // from the library itself
  kListPost,    // from a list's return address
  kAuthorPost,  // a distribution under its author's Internet address
};

struct MailboxName {
  std::string address;      // plain addr-spec
  std::string displayName;  // UTF-8, may be empty
};

struct ParcelAttachment {
  std::string parcel;  // the bare file name in OPARCEL, upper case
  std::string name;    // Attachment-Name (else the parcel's name), CP437
};

struct OutboundMessage {
  OutboundKind kind = OutboundKind::kAnswer;
  std::string envelopeSender;
  MailboxName from;
  std::string listName;  // upper case, for kListPost
  bool distribution = false;
  std::vector<MailboxName> to;      // the To header; empty for a distribution
  std::vector<MailboxName> copies;  // the Cc header
  std::vector<std::string> envelopeRecipients;
  int skippedRecipients = 0;  // entries on the bridge's host without a usable address
  std::string subject;        // UTF-8
  std::string text;           // UTF-8, lines ended by LF
  std::vector<ParcelAttachment> attachments;
};

struct OutboundSetting {
  const BridgeConfig* config = nullptr;
  std::string bridgeName;   // the bridge's MHS host name
  std::string libraryHost;  // the host the LIBRARY gateway serves
};

// Fills *message; false with *why (for the log, no text of the message)
// when the file is not to be sent: no Internet recipient, an Internet From
// on a message that is no distribution, an attachment line that names no
// parcel file.
bool DescribeOutbound(const SmfMessage& smf, const OutboundSetting& setting,
                      OutboundMessage* message, std::string* why);

}  // namespace orvik::bridge
