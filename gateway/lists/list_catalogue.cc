#include "gateway/lists/list_catalogue.h"

#include "gateway/core/status_screen.h"
#include "platform/dos_files.h"

namespace orvik {

// This build has no discussion lists: the catalogue says so.
Status WriteListCatalogue(Gateway& gateway, const std::string& outputPath) {
  ORVIK_RETURN_IF_ERROR(
      ShowStatus(gateway, "  The catalogue of discussion lists is not available in this build"));
  DosFile file;
  ORVIK_RETURN_IF_ERROR(gateway.platform.dos->Create(outputPath, &file));
  ORVIK_RETURN_IF_ERROR(
      file.WriteLine("The catalogue of discussion lists is not available in "
                     "this build of " +
                     gateway.setup.displayName + "."));
  return file.Close();
}

}  // namespace orvik
