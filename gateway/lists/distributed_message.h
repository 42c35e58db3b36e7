// The two messages a distribution writes into IN: the distributed message,
// one per batch of at most kMaxBatch subscribers, which carries the sender's
// text (and, within the list's size limit, a copy of the attachment of its
// own) with the batch in its Send-To field; and the rejection message, which
// hands a refused message, its attachment and the reason to the list's
// administrator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gateway/core/gateway.h"
#include "mail/list_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr size_t kMaxBatch = 64;

// What every distributed message of one distribution shares.
struct ListPost {
  std::string returnAddress;    // To and From of each distributed message
  std::string listAddressText;  // the list address file's text, when returnAddress comes from it
  bool hasAttachment = false;
  std::string attachmentPath;  // the attachment's DOS path in OPARCEL
  uint64_t attachmentSize = 0;
  AttachmentFate fate = AttachmentFate::kWithinLimit;
  std::string attachedFileLine;  // the body's line about the attachment
  std::string signaturePath;     // the list's signature file; empty when it has none
};

// The return address by the list's replies flag (the list address file, the
// address the message was sent to, or the sender) and the attachment's
// size and fate by the list's limit.
Status PrepareListPost(Gateway& gateway, const ListSettings& list, ListPost* post);

// One message to the batch (1 to kMaxBatch addresses, in WrittenForm).
Status WriteDistributedMessage(Gateway& gateway, const ListSettings& list,
                               const std::vector<std::string>& batch, const ListPost& post);

// The refused message, with `reason` (the status text of the refusal), to
// the list's administrator; nothing when the gateway may not write to him.
Status SendRejection(Gateway& gateway, const ListSettings& list, const std::string& reason);

}  // namespace orvik
