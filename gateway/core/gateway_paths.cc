/*
 * Builds the gateway's directory and file paths and caches the fixed ones inside the setup.
 * PublicFile and QueueFile reach them through the header's inline accessors, which end in
 * GatewaySubdirectories.
 */
#include "gateway/core/gateway_paths.h"

namespace orvik {
namespace {

// A forward slash counts as well, so "F:/X/" stays as it is; an empty path has no separator and
// becomes "\".
bool EndsWithSeparator(const std::string& dosDir) {
  return !dosDir.empty() && (dosDir.back() == '\\' || dosDir.back() == '/');
}

}  // namespace

std::string WithTrailingBackslash(const std::string& dosDir) {
  if (EndsWithSeparator(dosDir)) return dosDir;
  return dosDir + "\\";
}

const std::string& WithTrailingBackslash(const std::string& dosDir, std::string* storage) {
  if (EndsWithSeparator(dosDir)) return dosDir;
  *storage = dosDir + "\\";
  return *storage;
}

std::string GatewaySubdirectory(const GatewaySetup& setup, const std::string& name) {
  return WithTrailingBackslash(setup.gatewayDir) + name + "\\";
}

const GatewayDirectories& GatewaySubdirectories(const GatewaySetup& setup) {
  GatewayDirectories& dirs = setup.directories;
  // The set is rebuilt when gatewayDir differs from the one it was built for, so a path cached
  // before the change is not returned.
  if (dirs.built && dirs.builtFor == setup.gatewayDir) return dirs;
  dirs.built = true;
  dirs.builtFor = setup.gatewayDir;
  dirs.out = GatewaySubdirectory(setup, "OUT");
  dirs.in = GatewaySubdirectory(setup, "IN");
  dirs.outParcel = GatewaySubdirectory(setup, "OPARCEL");
  dirs.inParcel = GatewaySubdirectory(setup, "IPARCEL");
  dirs.publicDir = GatewaySubdirectory(setup, "PUBLIC");
  // publicDir must be set before these three.
  dirs.messageWorkFile = dirs.publicDir + kMessageWorkFile;
  dirs.libraryIndexFile = dirs.publicDir + kLibraryIndexFile;
  dirs.userHelpFile = dirs.publicDir + kUserHelpFile;
  return dirs;
}

std::string PublicFile(const GatewaySetup& setup, const std::string& fileName) {
  return PublicDirectory(setup) + fileName;
}

std::string QueueFile(const GatewaySetup& setup, const std::string& fileName) {
  return OutDirectory(setup) + fileName;
}

}  // namespace orvik
