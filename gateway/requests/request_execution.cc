/*
 * Carries one prepared request through to a finished answer and its log entry. AnswerRequest owns
 * both files and ExecuteRequest fills them; CheckRequestTarget decides in between, through
 * work.disposition and work.templatePath, whether the option steps run and which text is sent. The
 * steps share RequestWork and TemplateValues and rewrite them as they go, so their order matters:
 * the attachment name is settled before the check that tests it for wildcards, and the template
 * values are filled in after the last step that can change the request text.
 */
#include "gateway/requests/request_execution.h"

#include "common/text.h"
#include "gateway/core/activity_log.h"
#include "gateway/core/answer_head.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/message_reader.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/status_screen.h"
#include "gateway/requests/index_listing.h"
#include "gateway/requests/library_files.h"
#include "gateway/requests/option_steps.h"

namespace orvik {
namespace {

// A line of the request's log entry, the label and the masked value, built
// in *line.
Status WriteMaskedLogLine(const GatewaySetup& setup, DosFile& log, std::string_view label,
                          std::string_view value, std::string* line) {
  // assign drops what the previous call left in the shared buffer; the label goes in first, so
  // only the value passes through masking.
  line->assign(label);
  AppendMasked(setup, value, line);
  return log.WriteLine(*line);
}

}  // namespace

// With no blank or no "/", find gives npos and substr keeps the whole text. "DOCS\A.TXT/ZIP B" is
// cut to "DOCS\A.TXT/ZIP", then to "DOCS\A.TXT"; a text that starts with a blank or "/" gives an
// empty target.
std::string RequestTarget(const std::string& requestText) {
  std::string_view target = std::string_view(requestText).substr(0, requestText.find(' '));
  return Trim(target.substr(0, target.find('/')));
}

Status CheckRequestTarget(Gateway& gateway, RequestWork& work, TemplateValues& values,
                          DosFile& log) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  // Set first, so that every return below except the found case leaves the message to be set
  // aside.
  work.disposition = Disposition::kSetAside;
  // The test is on the attachment name, not the request text. An /IMPORT without another switch is
  // refused here too, while DIR, ZIP and EXEC may carry patterns.
  if (!work.zipSwitch && !work.dirSwitch && !work.execSwitch &&
      HasWildcards(values.attachmentName)) {
    work.copiesToLine = AdministratorCopiesLine(setup);
    values.option = "COPY";
    values.description = UpperCase(work.requestText);
    work.templatePath = PublicFile(setup, kWildCopyTemplate);
    values.errorReportMark = true;
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  ERROR: Illegal wildcard for the COPY command!"));
    return log.WriteLine(kFailedStatusLine);
  }
  const std::string target = LibraryPath(setup, RequestTarget(work.requestText));
  bool found = false;
  work.target = DosFoundPath();
  // Only a plain name gets the lookup that is kept in work.target for the copy step. An empty
  // target or a pattern is merely tested for existence, and work.target stays in its reset state.
  if (!target.empty() && !HasWildcards(target)) {
    ORVIK_RETURN_IF_ERROR(gateway.platform.dos->LookupForOpen(target, &work.target));
    found = work.target.exists;
  } else {
    ORVIK_RETURN_IF_ERROR(TargetExists(*gateway.platform.dos, target, &found));
  }
  if (found) {
    work.disposition = Disposition::kHandled;
    ORVIK_RETURN_IF_ERROR(log.WriteLine("        Status: OK "));
    const bool forwardText = !message.extendedAddress.empty() && message.bodyLength != 0;
    work.templatePath = PublicFile(setup, forwardText ? kMessageWorkFile : kAttachedTemplate);
    values.errorReportMark = false;
    return Status::Ok();
  }
  work.copiesToLine = AdministratorCopiesLine(setup);
  work.templatePath = PublicFile(setup, kNotFoundTemplate);
  values.errorReportMark = true;
  return log.WriteLine(kFailedStatusLine);
}

Status ExecuteRequest(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer* answer,
                      DosFile* log) {
  const GatewaySetup& setup = gateway.setup;
  InboundMessage& message = gateway.message;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Sending Message to: ", message.replyAddress}));
  ORVIK_RETURN_IF_ERROR(OpenAnswer(gateway, answer));

  if (StartsWithIgnoreCase(work.requestText, "INDEX")) {
    // This must come before the attachment name is chosen, because it can fill in the base name.
    // Afterwards the request text names the catalogue, which the later steps treat like any other
    // requested file.
    ORVIK_RETURN_IF_ERROR(
        WriteIndexListing(gateway, work.category, values.description, &work.attachmentBaseName));
    work.requestText = PublicFile(setup, kCatalogueFile);
  }
  // A base name that is already set wins; otherwise "docs\a.txt" gives "A.TXT".
  values.attachmentName = !work.attachmentBaseName.empty() ? work.attachmentBaseName
                                                           : BaseName(UpperCase(work.requestText));

  message.itemInHand = work.requestText;
  gateway.display.answerSubject = work.answerSubject;
  RefreshJobStatus(gateway);
  ORVIK_RETURN_IF_ERROR(WriteLogEntry(gateway, log));
  std::string line;
  ORVIK_RETURN_IF_ERROR(
      WriteMaskedLogLine(setup, *log, "       Request: ", work.requestText, &line));
  if (!work.answerSubject.empty()) {
    ORVIK_RETURN_IF_ERROR(
        WriteMaskedLogLine(setup, *log, "   New Subject: ", work.answerSubject, &line));
  }
  line.assign("          File: ").append(values.attachmentName);
  ORVIK_RETURN_IF_ERROR(log->WriteLine(line));

  ORVIK_RETURN_IF_ERROR(WriteAnswerHead(gateway, *answer));

  // The check writes its status line to the log, so the entry must have been begun by now.
  ORVIK_RETURN_IF_ERROR(CheckRequestTarget(gateway, work, values, *log));
  if (work.disposition == Disposition::kHandled) {
    // COPY is the absence of all four switches. With /IMPORT alone no step runs here, and
    // ImportStep below does the work.
    if (!work.zipSwitch && !work.dirSwitch && !work.execSwitch && !work.importSwitch) {
      ORVIK_RETURN_IF_ERROR(CopyStep(gateway, work, values, *answer, *log));
    }
    if (work.dirSwitch) ORVIK_RETURN_IF_ERROR(DirStep(gateway, work, values, *answer, *log));
    if (work.zipSwitch) ORVIK_RETURN_IF_ERROR(ZipStep(gateway, work, values, *answer, *log));
    if (work.execSwitch) ORVIK_RETURN_IF_ERROR(ExecStep(gateway, work, values, *answer, *log));
  }
  // Written only now because both the target check and a failed ZIP or EXEC step can set this
  // line.
  if (!work.copiesToLine.empty()) ORVIK_RETURN_IF_ERROR(answer->WriteLine(work.copiesToLine));

  values.subject = work.answerSubject;
  values.action = work.answerSubject;
  // Taken after the steps: EXEC cuts the request text at its first "/" and, with /IMPORT, replaces
  // it with the path of the output file.
  values.status = work.requestText;
  // The disposition is not tested, so ImportStep also runs when the target was not found.
  if (work.importSwitch && !work.optionFailed) {
    return ImportStep(gateway, work, values, *answer, *log);
  }
  return BuildFromTemplate(gateway, work.templatePath, values, *answer);
}

Status AnswerRequest(Gateway& gateway, RequestWork& work, TemplateValues& values,
                     Disposition* disposition) {
  Answer answer;
  DosFile log;
  // An error here or in either Close returns at once, and *disposition then keeps the value the
  // caller gave it.
  ORVIK_RETURN_IF_ERROR(ExecuteRequest(gateway, work, values, &answer, &log));
  ORVIK_RETURN_IF_ERROR(answer.Close());
  ORVIK_RETURN_IF_ERROR(log.Close());
  *disposition = work.disposition;
  return Status::Ok();
}

}  // namespace orvik
