// Putting one message into its place: a user's mailbox or a gateway's OUT
// queue, with its attachments in the place's parcel directory (the mailbox's
// PARCEL, the gateway's OPARCEL). Each attachment is copied first under a
// fresh unique name and its "Attachment:" line rewritten to that name; then
// the message is published under a fresh unique name. So a message is never
// visible before the attachments it names, and nothing is half-written.
#pragma once

#include <string>
#include <vector>

#include "mail/smf_message.h"
#include "mhs/mail_tree.h"
#include "mhs/router.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::mhs {

struct Place {
  std::string messageDir;
  std::string parcelDir;
};

// The place of a kMailbox or kGateway route.
Place PlaceOf(const MailTree& tree, const Route& route);

struct AttachmentSource {
  size_t headerIndex = 0;  // the "Attachment:" line in SmfMessage::headerLines
  std::string hostPath;    // the file to copy
};

// The "Attachment:" lines of a message (keyword compared without regard to case).
std::vector<size_t> AttachmentLines(const SmfMessage& message);

// Places a copy of `message`; *dosPath is the published message's DOS path.
Status PlaceMessage(Dos& dos, const Place& place, SmfMessage message,
                    const std::vector<AttachmentSource>& attachments, std::string* dosPath);

}  // namespace orvik::mhs
