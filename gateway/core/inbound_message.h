// InboundMessage: what the gateway knows of the queued message in hand.
// A fresh record is used for every message, so nothing carries over.
#pragma once

#include <cstdint>
#include <string>

namespace orvik {

struct InboundMessage {
  std::string fileName;    // name of the queue file in OUT
  std::string headerText;  // the file up to and including the empty line ending the header
  std::string toValue;
  std::string ownAddress;     // the gateway's address as the sender wrote it
  std::string replyAddress;   // where answers go
  std::string senderDisplay;  // replyAddress as first determined
  std::string subject;        // later reused for the item being processed
  std::string request;        // copy of the subject as received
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
  int listAddress = 0;  // 1-based position of "." in ownAddress (or of DIST:), 0 when none
  bool handled = false;
  // Set by the dispatch to replyAddress before it is changed or a list
  // message is handed on ("Originated By", %orgby%).
  std::string savedReplyAddress;
};

}  // namespace orvik
