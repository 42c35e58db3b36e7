// Publishing a received message: the attachment first, so that MHS never
// sees a message whose parcel is not there yet.
#include <string>

#include "bridge/receive_parts.h"
#include "common/text.h"

namespace orvik::bridge {
namespace {

Status PublishFile(Dos& dos, const std::string& dosDir, const std::string& bytes,
                   std::string* name) {
  PendingFile pending;
  ORVIK_RETURN_IF_ERROR(pending.Begin(dos, dosDir));
  ORVIK_RETURN_IF_ERROR(pending.Write(bytes));
  return pending.PublishUnique(dosDir, name);
}

}  // namespace

Status QueueReceivedMessage(Dos& dos, const BridgePaths& paths, SmfMessage message,
                            const std::string& attachmentBytes, QueuedNames* names) {
  *names = QueuedNames();
  std::string* attachmentLine = nullptr;
  for (std::string& line : message.headerLines) {
    std::string keyword, value;
    if (SplitHeaderLine(line, &keyword, &value) && EqualsIgnoreCase(keyword, "Attachment")) {
      attachmentLine = &line;
      break;
    }
  }
  if (attachmentLine != nullptr) {
    Status status = PublishFile(dos, paths.inParcel, attachmentBytes, &names->attachment);
    if (!status.ok()) return status.WithContext(paths.inParcel);
    *attachmentLine = "Attachment: " + names->attachment;
  }
  Status status = PublishFile(dos, paths.in, FormatSmf(message), &names->message);
  if (status.ok()) return Status::Ok();
  status = status.WithContext(paths.in);
  if (!names->attachment.empty()) {
    // A parcel without its message would lie in IPARCEL for ever.
    Status removed = dos.Delete(paths.inParcel + names->attachment);
    if (!removed.ok()) {
      status = Status::Error(status.code(), status.message() + "; " + removed.message());
    }
    names->attachment.clear();
  }
  return status;
}

}  // namespace orvik::bridge
