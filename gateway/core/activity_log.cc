#include "gateway/core/activity_log.h"

#include <string>
#include <utility>

#include "common/dates.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/password_mask.h"
#include "platform/clock.h"
#include "platform/dos_files.h"

namespace orvik {

void RunActivityLog::Retire() {
  if (file_.isOpen()) retired_.push_back(std::move(file_));
  file_ = DosFile();
}

void RetireActivityLog(Gateway& gateway) {
  if (gateway.activityLog != nullptr) gateway.activityLog->Retire();
}

Status WriteLogEntry(Gateway& gateway, DosFile* log) {
  if (gateway.platform.dos == nullptr)
    return Status::Invalid(std::string(kActivityLogFile) + ": no DOS layer");
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  const std::string path = PublicFile(setup, kActivityLogFile);
  // An entry is written a line at a time by the steps of its request, and
  // goes to the file whole.
  if (gateway.activityLog != nullptr) {
    DosFile& runLog = gateway.activityLog->file();
    if (!runLog.isOpen()) ORVIK_RETURN_IF_ERROR(gateway.platform.dos->OpenAppend(path, &runLog));
    log->ShareGathered(runLog);
  } else {
    ORVIK_RETURN_IF_ERROR(gateway.platform.dos->OpenAppend(path, log));
    log->GatherWrites();
  }

  DateTime now;
  if (gateway.platform.clock != nullptr) now = gateway.platform.clock->Now();
  const std::string sendTo =
      message.toList ? gateway.display.listDescription + " (" + gateway.display.listName + ")"
                     : message.replyAddress;
  const std::string lines[] = {
      std::string(73, '-'),
      "   Date & Time: " + FormatDate(now) + " at " + FormatTime(now),
      "  Message From: " + message.senderDisplay,
      "       Send To: " + sendTo,
      // A direct request carries the access password in its subject.
      "   Msg Subject: " + MaskPassword(setup, message.request),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  Status written = log->Write(text);
  if (!written.ok()) (void)log->Close();
  return written;
}

}  // namespace orvik
