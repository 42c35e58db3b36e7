/*
 * Loads three display texts from a small settings file, one per line, or creates that file from
 * the current values when it is absent.
 */
#include "gateway/requests/library_config.h"

#include <array>

#include "common/text_line_reader.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/requests/library_files.h"

namespace orvik {

Status ReadLibraryConfig(Gateway& gateway) {
  GatewaySetup& setup = gateway.setup;
  Dos& dos = *gateway.platform.dos;
  const std::string path = PublicFile(setup, kLibraryConfigFile);
  // The order here is the line order in the file, for writing and reading alike; changing it would
  // mix up the settings of existing files.
  std::array<std::string*, 3> settings = {&setup.displayName, &setup.keywordHeading,
                                          &setup.descriptionHeading};
  TextFileReader reader;
  bool opened = false;
  ORVIK_RETURN_IF_ERROR(reader.OpenIfPresent(dos, path, &opened));
  if (!opened) {
    DosFile file;
    ORVIK_RETURN_IF_ERROR(dos.Create(path, &file));
    for (const std::string* setting : settings) ORVIK_RETURN_IF_ERROR(file.WriteLine(*setting));
    return file.Close();
  }
  // A line the file lacks, or leaves empty, keeps its default.
  std::string line;
  bool end = false;
  for (std::string* setting : settings) {
    ORVIK_RETURN_IF_ERROR(reader.ReadLine(&line, &end));
    // A file of one line sets only displayName; both headings keep their values.
    if (end) break;
    if (!line.empty()) *setting = line;
  }
  return reader.Close();
}

}  // namespace orvik
