/*
 * Maps a route to its pair of directories and writes a message with its attachments into them. The
 * indexes from AttachmentLines serve as AttachmentSource::headerIndex, which tells PlaceMessage
 * which header line to rewrite after each copy.
 */
#include "mhs/message_placement.h"

#include "common/text.h"
#include "mhs/file_copy.h"

namespace orvik::mhs {

Place PlaceOf(const MailTree& tree, const Route& route) {
  Place place;
  if (route.kind == RouteKind::kMailbox) {
    place.messageDir = tree.MailboxDir(route.target);
    place.parcelDir = tree.MailboxParcelDir(route.target);
  } else {
    // Every kind other than kMailbox lands here, so callers must sort out unknown users, unknown
    // hosts and gateways without queues first.
    place.messageDir = tree.GatewayQueue(route.target, "OUT");
    place.parcelDir = tree.GatewayQueue(route.target, "OPARCEL");
  }
  return place;
}

std::vector<size_t> AttachmentLines(const SmfMessage& message) {
  std::vector<size_t> lines;
  for (size_t i = 0; i < message.headerLines.size(); ++i) {
    std::string keyword, value;
    // The whole keyword is compared, so "Attachment-Name" lines do not match.
    if (SplitHeaderLine(message.headerLines[i], &keyword, &value) &&
        EqualsIgnoreCase(keyword, "Attachment")) {
      lines.push_back(i);
    }
  }
  return lines;
}

Status PlaceMessage(Dos& dos, const Place& place, SmfMessage message,
                    const std::vector<AttachmentSource>& attachments, std::string* dosPath) {
  if (!attachments.empty() && !dos.IsDirectory(place.parcelDir)) {
    // A mailbox gets its parcel directory with its first attachment.
    Status made = dos.MakeDirectory(place.parcelDir);
    // kExists is no failure: another process may have made the directory since the check above.
    if (!made.ok() && made.code() != StatusCode::kExists) return made.WithContext(place.parcelDir);
  }
  for (const AttachmentSource& attachment : attachments) {
    std::string name;
    Status status = CopyToUniqueName(dos, attachment.hostPath, place.parcelDir, &name, nullptr);
    if (!status.ok()) return status.WithContext(place.parcelDir);
    std::string& line = message.headerLines[attachment.headerIndex];
    // Keeps the keyword as written and replaces all after the first colon: "attachment: OLD"
    // becomes "attachment: " plus the new name. Only the by-value copy of the message changes.
    line = line.substr(0, line.find(':') + 1) + " " + name;
  }
  std::string name;
  Status status = PublishUniqueFile(dos, place.messageDir, FormatSmf(message), &name);
  if (!status.ok()) return status.WithContext(place.messageDir);
  *dosPath = JoinDosPath(place.messageDir, name);
  return Status::Ok();
}

}  // namespace orvik::mhs
