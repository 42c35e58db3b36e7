// The programs a benchmark starts: this build's own, and how each is started
// on a prepared mail tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/process_spawn.h"

namespace orvik::bench {

// A program of this build, by its name in the build's bin directory.
inline std::string BinPath(const char* name) { return std::string(ORVIK_BIN_DIR) + "/" + name; }

// `program` with `arguments` on the copy rooted at `root`, as MHS starts a
// gateway: drive F: is the copy, the time fixed, no terminal, the search
// path passed on, standard output discarded.
inline SpawnRequest Program(const std::string& program, std::vector<std::string> arguments,
                            const std::filesystem::path& root) {
  SpawnRequest request;
  request.program = program;
  request.argv.push_back(program);
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  request.environment = {"ORVIK_DRIVES=F=" + root.string(), "ORVIK_NOW=12-21-1994 16:20:05",
                         "ORVIK_HEADLESS=1"};
  const std::string path = ReadEnvironment().hostSearchPath;
  if (!path.empty()) request.environment.push_back("PATH=" + path);
  request.outputFile = "/dev/null";
  return request;
}

}  // namespace orvik::bench
