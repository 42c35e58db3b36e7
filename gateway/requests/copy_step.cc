// The COPY step of a request: the file the request names goes into IPARCEL
// under a unique name and the answer names it in its attachment lines.
#include "common/text.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "gateway/requests/library_files.h"
#include "gateway/requests/request_execution.h"

namespace orvik {
namespace {

// The help files travel under names a recipient's programs open as text.
std::string AttachmentNameForRecipient(const std::string& name) {
  if (name.find(".HLP") == std::string::npos) return name;
  if (name == kUserHelpFile) return "LIBHELP.TXT";
  if (name == kAdminHelpFile) return "LIBADMIN.TXT";
  return name;
}

}  // namespace

Status CopyStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
                DosFile& log) {
  const GatewaySetup& setup = gateway.setup;
  Dos& dos = *gateway.platform.dos;
  gateway.display.operationPrefix = "COPY: ";
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Copying File ", work.requestText}));
  std::string source = LibraryPath(setup, RequestTarget(work.requestText));
  bool readable = false;
  DosFile in;
  uint64_t size = 0;
  if (!source.empty() && work.target.dosPath == source) {
    HostFileInfo info;
    ORVIK_RETURN_IF_ERROR(dos.OpenFound(work.target, &in, &readable, &info));
    size = info.size;
  } else {
    ORVIK_RETURN_IF_ERROR(OpenReadableFile(dos, source, &in, &readable, &size));
  }
  if (!readable) {
    // A directory, or a file gone since the target was found: the answer
    // says that the file could not be sent, as for a missing one, and the
    // request is kept.
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  ERROR: Can't read " + source));
    ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: COPY"));
    ORVIK_RETURN_IF_ERROR(log.WriteLine(kFailedStatusLine));
    work.copiesToLine = AdministratorCopiesLine(setup);
    work.templatePath = PublicFile(setup, kNotFoundTemplate);
    values.errorReportMark = true;
    work.disposition = Disposition::kSetAside;
    return Status::Ok();
  }
  UniqueCopy copy;
  ORVIK_RETURN_IF_ERROR(
      CopyToUniqueFile(gateway, source, in, size, InParcelDirectory(setup), &copy, &answer));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: COPY"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine({"Attachment: ", copy.copyName}));
  values.attachmentName = AttachmentNameForRecipient(values.attachmentName);
  ORVIK_RETURN_IF_ERROR(answer.WriteLine({"Attachment-Name: ", values.attachmentName}));
  if (work.logRequest) {
    const std::string movedLog = PublicFile(setup, kMovedLogFile);
    ORVIK_RETURN_IF_ERROR(dos.DeleteIfExists(movedLog));
  }
  work.requestText = copy.sourceName;
  return Status::Ok();
}

}  // namespace orvik
