// InboundMessage: what the gateway knows of the queued message in hand.
// A fresh record is used for every message, so nothing carries over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvik {

struct InboundMessage {
  std::string fileName;    // name of the queue file in OUT
  std::string headerText;  // the file up to and including the empty line ending the header
  std::string toValue;
  std::string ownAddress;     // the gateway's address as the sender wrote it
  std::string replyAddress;   // where answers go
  std::string senderDisplay;  // replyAddress as first determined
  std::string subject;        // the Subject line's value
  std::string request;        // the subject as received, shown as the request
  // The path or command of the request being answered, once there is one:
  // the Job Status box and LIBRARY.ERR show it in place of the subject.
  std::optional<std::string> itemInHand;
  std::string mcbOptions;
  bool noErrorAck = false;
  std::string messageId;
  std::string extendedAddress;
  std::string conversationLine;
  std::string passThroughLine;
  uint64_t bodyLength = 0;  // characters of text copied to MESSAGE.WRK (CR LF not counted)
  bool daVinciReply = false;
  bool daVinciDeleted = false;
  std::string errorReportText;
  int errorReportCode = 0;
  std::string attachmentFile;  // name in OPARCEL
  std::string attachmentName;
  // Sent to a discussion list: to a list's own address, or through DIST:.
  bool toList = false;
  // Set by the dispatch to replyAddress before it is changed or a list
  // message is handed on ("Originated By", %orgby%).
  std::string savedReplyAddress;
};

// What the message in hand is processing: the request being answered, else
// the subject.
inline const std::string& SubjectInHand(const InboundMessage& message) {
  return message.itemInHand ? *message.itemInHand : message.subject;
}

}  // namespace orvik
