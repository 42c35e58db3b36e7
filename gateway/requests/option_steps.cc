#include "gateway/requests/option_steps.h"

#include "common/text.h"
#include "gateway/core/activity_log.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/run_commit.h"
#include "gateway/core/status_screen.h"
#include "gateway/requests/directory_listing.h"
#include "platform/command_interpreter.h"

namespace orvik {
namespace {

constexpr char kListingAttachmentName[] = "DIRECTRY.LST";

// A file made for this answer: reserved in IPARCEL under a unique name.
struct Reservation {
  std::string path;      // full DOS path
  std::string fileName;  // its name in IPARCEL
};

Status Reserve(Gateway& gateway, Reservation* reservation) {
  ORVIK_RETURN_IF_ERROR(
      CreateUniqueFile(gateway, InParcelDirectory(gateway.setup), &reservation->path));
  reservation->fileName = BaseName(reservation->path);
  return Status::Ok();
}

// The file goes out with the answer, at the run's commit: dropped again if
// the answer is abandoned.
Status KeepForAnswer(Gateway& gateway, Answer& answer, const Reservation& file) {
  const std::string parcels = InParcelDirectory(gateway.setup);
  ORVIK_RETURN_IF_ERROR(gateway.commit->Adopt(parcels, file.fileName));
  answer.NoteAttachment(parcels, file.fileName);
  return Status::Ok();
}

// What became of a program the gateway ran for a step.
struct ProgramOutcome {
  bool produced = false;  // the expected file is there
  bool timedOut = false;
  std::string failure;  // why the program could not run, for the status line
};

// Runs the command line from PUBLIC, where the target check found the
// request's relative paths, and looks for its output file.
Status RunForOutput(Gateway& gateway, const std::string& commandLine, const std::string& outputPath,
                    ProgramOutcome* outcome) {
  Dos& dos = *gateway.platform.dos;
  *outcome = ProgramOutcome();
  std::string publicDir = PublicDirectory(gateway.setup);
  publicDir.pop_back();
  if (publicDir.size() >= 2 && publicDir[1] == ':') {
    ORVIK_RETURN_IF_ERROR(dos.SetCurrentDrive(publicDir[0]));
  }
  ORVIK_RETURN_IF_ERROR(dos.ChangeDirectory(publicDir));
  int exitStatus = 0;
  Status ran = gateway.platform.shell->Run(commandLine, &exitStatus);
  // The program may have moved or removed LIBRARY.LOG.
  RetireActivityLog(gateway);
  // A program that cannot start or fails is answered as one that wrote
  // nothing: the request is answered, the run goes on.
  if (!ran.ok()) outcome->failure = ran.message();
  outcome->timedOut = ran.code() == StatusCode::kTimedOut;
  if (outcome->timedOut) {
    // Whatever it wrote before it was ended is no result.
    return dos.DeleteIfExists(outputPath);
  }
  return dos.Lookup(outputPath, &outcome->produced);
}

// The answer of a step whose program produced nothing.
Status NoteFailedOption(Gateway& gateway, RequestWork& work, TemplateValues& values, DosFile& log,
                        const ProgramOutcome& outcome, const std::string& statusLine,
                        const char* templateName, const char* option) {
  const GatewaySetup& setup = gateway.setup;
  gateway.display.operationPrefix = "ERROR: ";
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, statusLine));
  if (!outcome.failure.empty())
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "    " + outcome.failure));
  work.copiesToLine = AdministratorCopiesLine(setup);
  work.templatePath = PublicFile(setup, templateName);
  values.errorReportMark = true;
  work.disposition = Disposition::kHandled;
  work.optionFailed = true;
  return log.WriteLine("        Status: " + std::string(option) + " FAILED " +
                       (outcome.timedOut ? "(timed out)" : "(Error 0)"));
}

}  // namespace

std::string OptionAttachmentName(const std::string& name, std::string_view wildcardName,
                                 std::string_view extension) {
  std::string result = name;
  const size_t dot = result.find('.');
  if (dot != std::string::npos && dot >= 2) result.erase(dot);
  if (result.find('*') != std::string::npos) result = std::string(wildcardName);
  return result + std::string(extension);
}

Status DirStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
               DosFile& log) {
  gateway.display.operationPrefix = "DIR: ";
  Reservation listing;
  ORVIK_RETURN_IF_ERROR(Reserve(gateway, &listing));
  answer.NoteWorkFile(listing.path);
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Creating a directory"));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "     Of: " + work.requestText));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "     To: " + listing.path));
  ORVIK_RETURN_IF_ERROR(WriteDirectoryListing(gateway, work.requestText, listing.path));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: DIR"));
  values.option = "DIR";
  values.description = UpperCase(work.requestText);
  values.attachmentName = kListingAttachmentName;
  work.listingPath = listing.path;
  if (work.importSwitch) {
    work.temporarySource = listing.path;
    return Status::Ok();
  }
  ORVIK_RETURN_IF_ERROR(KeepForAnswer(gateway, answer, listing));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Attachment: " + listing.fileName));
  return answer.WriteLine("Attachment-Name: " + std::string(kListingAttachmentName));
}

Status ZipStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
               DosFile& log) {
  Dos& dos = *gateway.platform.dos;
  gateway.display.operationPrefix = "ZIP: ";
  Reservation archive;
  ORVIK_RETURN_IF_ERROR(Reserve(gateway, &archive));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Compressing Attachments"));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "    ZIP From: " + work.requestText));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "    ZIP To  : " + archive.path));
  // PKZIP makes the archive under the reserved name; the "." after it keeps
  // PKZIP from adding an extension.
  ORVIK_RETURN_IF_ERROR(dos.Delete(archive.path));
  ProgramOutcome outcome;
  ORVIK_RETURN_IF_ERROR(RunForOutput(gateway,
                                     "PKZIP " + archive.path + ". " + work.requestText + " >NUL",
                                     archive.path, &outcome));
  if (!outcome.produced) {
    return NoteFailedOption(gateway, work, values, log, outcome,
                            "  ERROR:  Compressing " + archive.path, kZipErrorTemplate, "ZIP");
  }
  ORVIK_RETURN_IF_ERROR(KeepForAnswer(gateway, answer, archive));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: Zipped"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Attachment: " + archive.fileName));
  values.attachmentName = OptionAttachmentName(values.attachmentName, "TRANSFER", ".ZIP");
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Attachment-Name: " + values.attachmentName));
  return log.WriteLine("   Zipped File: " + values.attachmentName);
}

Status ExecStep(Gateway& gateway, RequestWork& work, TemplateValues& values, Answer& answer,
                DosFile& log) {
  Dos& dos = *gateway.platform.dos;
  gateway.display.operationPrefix = "EXEC: ";
  Reservation output;
  ORVIK_RETURN_IF_ERROR(Reserve(gateway, &output));
  const size_t slash = work.requestText.find('/');
  if (slash != std::string::npos) work.requestText = Trim(work.requestText.substr(0, slash));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Executing: " + work.requestText));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Output to: " + output.path));
  // The command makes its output under the reserved name, its last argument.
  ORVIK_RETURN_IF_ERROR(dos.Delete(output.path));
  ProgramOutcome outcome;
  ORVIK_RETURN_IF_ERROR(
      RunForOutput(gateway, work.requestText + " " + output.path + " >NUL", output.path, &outcome));
  if (!outcome.produced) {
    return NoteFailedOption(gateway, work, values, log, outcome,
                            "  ERROR:  Executing " + work.requestText, kExecErrorTemplate, "EXEC");
  }
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: Executed Function"));
  if (work.importSwitch) {
    // The import step puts the output into the body and removes it.
    answer.NoteWorkFile(output.path);
    work.requestText = output.path;
    work.temporarySource = output.path;
    return Status::Ok();
  }
  ORVIK_RETURN_IF_ERROR(KeepForAnswer(gateway, answer, output));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Attachment: " + output.fileName));
  values.attachmentName = OptionAttachmentName(values.attachmentName, "EXECFILE", ".OUT");
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Attachment-Name: " + values.attachmentName));
  return log.WriteLine("   Output File: " + values.attachmentName);
}

}  // namespace orvik
