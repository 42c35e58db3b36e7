// The inbound message reader: takes one queued message apart. It reads the
// header block up to the empty line that ends it, copies the message text to
// PUBLIC\MESSAGE.WRK (stopping at automatic replies of the Da Vinci mail
// product), finds the header keywords the gateway uses, works out the reply
// address and the gateway's own address, and decides: an MHS error report
// is forwarded, a message from the gateway itself is left unhandled, and
// anything else goes to the message handler of the layers above.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gateway/core/gateway.h"
#include "gateway/core/message_handler.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// A queue file its caller has opened and begun to read already (to size up
// the message before it is taken in hand): the reader goes on from there
// instead of opening and reading the file again.
struct OpenedQueueFile {
  DosFile file;
  uint64_t size = 0;  // as the file's lookup found it
  std::string head;   // the file's first bytes, read; the file is positioned after them
};

// Processes the queue file `fileName` (in OUT) with a fresh
// gateway.message; *disposition tells the run cycle what becomes of it. A
// header without its ending empty line is kCorrupt; ESC is kCancelled.
Status ProcessMessage(Gateway& gateway, MessageHandler& handler, const std::string& fileName,
                      Disposition* disposition);
// As ProcessMessage, with the file already opened when *opened is open
// (closed when done).
Status ProcessMessage(Gateway& gateway, MessageHandler& handler, const std::string& fileName,
                      OpenedQueueFile* opened, Disposition* disposition);

// The two halves of ProcessMessage. ReadMessage starts a fresh
// gateway.message and fills it from the queue file (MESSAGE.WRK included);
// DecideMessage forwards an error report, refuses a message from the
// gateway itself, or hands the message to `handler`.
Status ReadMessage(Gateway& gateway, const std::string& fileName);
Status ReadMessage(Gateway& gateway, const std::string& fileName, OpenedQueueFile* opened);
Status DecideMessage(Gateway& gateway, MessageHandler& handler, Disposition* disposition);

// Nothing is written to a reply address that cannot be delivered or that
// MHS would route back into this gateway: *refused is then set, with a
// status line and an activity-log entry, and *disposition receives what
// becomes of the message (set aside without a usable address, handled when
// the address is on the gateway's own host).
Status RefuseUndeliverableReply(Gateway& gateway, bool* refused, Disposition* disposition);

// The attachment line of a header: the first "Attachment:" at the start of
// a line (or after a digit 1 to 8, as numbered attachment lines have it);
// *file receives its value. False when there is none.
bool FindAttachmentFile(std::string_view header, std::string* file);

// The number a text starts with (blanks trimmed; an optional sign, digits
// and a decimal part), rounded to an integer; 0 when it starts otherwise.
int LeadingNumber(const std::string& text);

}  // namespace orvik
