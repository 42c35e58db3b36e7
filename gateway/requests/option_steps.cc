#include "gateway/requests/option_steps.h"

#include "common/text.h"
#include "gateway/core/not_available.h"
#include "gateway/core/status_screen.h"

namespace orvik {

Status NoteOptionNotAvailable(Gateway& gateway, RequestWork& work, DosFile& log,
                              std::string_view option) {
  work.unavailableOption = std::string(option);
  gateway.display.operationPrefix = std::string(option.substr(1)) + ": ";
  // The request was answered: the message leaves the queue.
  work.disposition = Disposition::kHandled;
  ORVIK_RETURN_IF_ERROR(
      ShowStatus(gateway, "  " + std::string(option) + " is not available in this build"));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: " + UpperCase(option.substr(1))));
  return log.WriteLine(std::string(kNotAvailableStatus));
}

Status WriteNotAvailableBody(Gateway& gateway, const RequestWork& work,
                             const TemplateValues& values, Answer& answer) {
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: " + values.option + ": " + values.description +
                                         " (not available)"));
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(gateway.message, answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("The option " + work.unavailableOption +
                                         " is not available in this build of " +
                                         gateway.setup.displayName + "."));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Nothing was sent for your request:"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
  return answer.WriteLine("    " + values.status);
}

Status DirStep(Gateway& gateway, RequestWork& work, TemplateValues& /*values*/, Answer& /*answer*/,
               DosFile& log) {
  return NoteOptionNotAvailable(gateway, work, log, "/DIR");
}

Status ZipStep(Gateway& gateway, RequestWork& work, TemplateValues& /*values*/, Answer& /*answer*/,
               DosFile& log) {
  return NoteOptionNotAvailable(gateway, work, log, "/ZIP");
}

Status ExecStep(Gateway& gateway, RequestWork& work, TemplateValues& /*values*/, Answer& /*answer*/,
                DosFile& log) {
  return NoteOptionNotAvailable(gateway, work, log, "/EXEC");
}

}  // namespace orvik
