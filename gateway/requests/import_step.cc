// The import step of a request: the text of its source is put into the
// body of the answer instead of being attached.
#include "common/text.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "gateway/requests/library_files.h"
#include "gateway/requests/request_execution.h"

namespace orvik {

Status ImportStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
                  DosFile& log) {
  const GatewaySetup& setup = gateway.setup;
  Dos& dos = *gateway.platform.dos;
  std::string source = work.dirSwitch ? work.listingPath : work.requestText;
  const size_t slash = source.find('/');
  if (slash != std::string::npos) source = Trim(source.substr(0, slash));
  const std::string sourcePath = LibraryPath(setup, source);
  work.disposition = Disposition::kHandled;

  bool readable = false;
  ORVIK_RETURN_IF_ERROR(CheckReadableFile(dos, sourcePath, &readable));
  if (!readable) {
    work.templatePath = PublicFile(setup, kNotFoundTemplate);
    values.errorReportMark = true;
    return BuildFromTemplate(gateway, work.templatePath, values, answer);
  }
  work.templatePath = PublicFile(setup, work.listsFlag ? kShowListTemplate : kImportedTemplate);
  values.errorReportMark = false;
  ORVIK_RETURN_IF_ERROR(BuildFromTemplate(gateway, work.templatePath, values, answer));
  gateway.display.operationPrefix = "IMPORT: ";
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Importing Message text"));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "    IMPORT From: " + work.requestText));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "    IMPORT To  : " + answer.file().dosPath()));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: IMPORT"));
  ORVIK_RETURN_IF_ERROR(ImportTextFile(gateway, sourcePath, answer));
  // Only a file made for this answer goes; library files, the catalogue,
  // the help files and the moved log stay.
  if (!work.temporarySource.empty() && EqualsIgnoreCase(sourcePath, work.temporarySource)) {
    ORVIK_RETURN_IF_ERROR(dos.Delete(sourcePath));
    work.temporarySource.clear();
  }
  return Status::Ok();
}

}  // namespace orvik
