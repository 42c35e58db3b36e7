// The pieces of orvikbridge receive, each in a file of its own:
//  - receive_parse.cc takes an Internet message apart with GMime, refusing
//    oversized headers and nesting, and keeps what the bridge passes on;
//  - receive_convert.cc turns that into an SMF-70 message for MHS, in CP437;
//  - receive_queue.cc publishes the attachment and the message durably.
// RunReceive (receive.cc) joins them and decides the exit status.
#pragma once

#include <string>

#include "bridge/bridge_paths.h"
#include "mail/smf_message.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::bridge {

// What the bridge takes from an Internet message; texts in UTF-8 as the
// message gave them, decoded.
struct ReceivedMail {
  bool hasFrom = false;     // a mailbox stood in the From header
  std::string fromAddress;  // its addr-spec, as written
  std::string fromName;     // its display name, decoded
  std::string subject;      // decoded (RFC 2047)
  std::string autoSubmitted;
  std::string precedence;
  // The first text/plain part that is no attachment, else the text of the
  // first such text/html part (textFromHtml), else empty.
  std::string text;
  bool textFromHtml = false;
  bool hasAttachment = false;
  std::string attachmentFileName;  // as the message names it; may be empty
  std::string attachmentBytes;     // decoded
};

// Takes the message apart. kInvalidArgument, with the reason, for a message
// the bridge refuses: a header over kMaxHeaderBytes, MIME nesting deeper
// than kMaxMimeDepth, bytes GMime cannot read as a message.
Status ParseReceivedMail(const std::string& bytes, ReceivedMail* mail);

// The text of an HTML document: tags dropped (script and style with their
// content), a line break for the tags that end a line or a block, blanks
// folded as a browser folds them, the common entities and every numeric
// character reference decoded. UTF-8 in and out.
std::string TextOfHtml(const std::string& html);

// A value from the message made safe for one SMF header line: control
// characters become blanks, and a colon after two or more letters, digits
// or hyphens gets a blank before it, since the gateway looks for its
// keywords ("Replies-To:") anywhere in the header text.
std::string HeaderSafeValue(const std::string& cp437);

// The SMF-70 message for MHS: To, From, Date, Attachment and
// Attachment-Name (when the mail has an attachment; the Attachment value is
// filled in by QueueReceivedMessage), Subject, then the text in CP437 with
// CR LF line ends.
SmfMessage BuildQueuedMessage(const ReceivedMail& mail, const std::string& to,
                              const std::string& from, const DateTime& now);

// Where a queued message went: bare names in IN and IPARCEL.
struct QueuedNames {
  std::string message;
  std::string attachment;  // empty without one
};

// Publishes the attachment into paths.inParcel (when `message` has an
// Attachment line: its value becomes the parcel's name), then the message
// into paths.in, each under a unique name, written, fsynced and renamed,
// the directory fsynced. On any failure nothing of it is left behind.
Status QueueReceivedMessage(Dos& dos, const BridgePaths& paths, SmfMessage message,
                            const std::string& attachmentBytes, QueuedNames* names);

}  // namespace orvik::bridge
