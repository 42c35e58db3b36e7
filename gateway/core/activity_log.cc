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
  // An entry is written a line at a time by the steps of its request, and
  // goes to the file whole.
  if (gateway.activityLog != nullptr) {
    DosFile& runLog = gateway.activityLog->file();
    if (!runLog.isOpen()) {
      ORVIK_RETURN_IF_ERROR(
          gateway.platform.dos->OpenAppend(PublicFile(setup, kActivityLogFile), &runLog));
    }
    log->ShareGathered(runLog);
  } else {
    ORVIK_RETURN_IF_ERROR(
        gateway.platform.dos->OpenAppend(PublicFile(setup, kActivityLogFile), log));
    log->GatherWrites();
  }

  DateTime now;
  if (gateway.platform.clock != nullptr) now = gateway.platform.clock->Now();
  // The five lines are gathered into one text, most entries in one allocation.
  std::string text;
  text.reserve(256);
  text.append(73, '-');
  text += "\r\n   Date & Time: ";
  text += FormatDate(now);
  text += " at ";
  text += FormatTime(now);
  text += "\r\n  Message From: ";
  text += message.senderDisplay;
  text += "\r\n       Send To: ";
  if (message.toList) {
    text += gateway.display.listDescription;
    text += " (";
    text += gateway.display.listName;
    text += ")";
  } else {
    text += message.replyAddress;
  }
  text += "\r\n   Msg Subject: ";
  // A direct request carries the access password in its subject.
  AppendMasked(setup, message.request, &text);
  text += "\r\n";
  Status written = log->Write(text);
  if (!written.ok()) (void)log->Close();
  return written;
}

}  // namespace orvik
