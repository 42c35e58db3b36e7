#include "gateway/requests/option_steps.h"

#include "gateway/requests/not_available.h"

namespace orvik {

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
