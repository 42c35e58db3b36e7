// The bridge's gateway directory, laid out as MHS lays out a gateway's.
#include <string>
#include <vector>

#include "bridge/install_steps.h"

namespace orvik::bridge {

namespace {

constexpr char kFlagName[] = "MAIL.FLG";

// Makes the directory (ending in "\") unless it is there; true when made.
Status EnsureDirectory(Dos& dos, const std::string& dir, bool* made) {
  *made = false;
  // The "\" is cut off because the lookup and the creation are given the bare directory name:
  // "GATES\" becomes "GATES". `dir` must not be empty, or the length would wrap around.
  const std::string path = dir.substr(0, dir.size() - 1);
  bool exists = false, isDirectory = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(path, &exists, &isDirectory));
  if (exists && isDirectory) return Status::Ok();
  // A file of that name is left untouched and reported, never replaced by a directory.
  if (exists) return Status::Error(StatusCode::kExists, path + ": a file is in the way");
  ORVIK_RETURN_IF_ERROR(dos.MakeDirectory(path));
  *made = true;
  return Status::Ok();
}

// A flag that is already there is accepted by its name alone. A new one is created empty and
// closed before it is made read-only.
Status EnsureFlag(Dos& dos, const std::string& dir, bool* made) {
  *made = false;
  const std::string flag = dir + kFlagName;
  bool exists = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(flag, &exists));
  if (exists) return Status::Ok();
  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.CreateNew(flag, &file));
  ORVIK_RETURN_IF_ERROR(file.Close());
  ORVIK_RETURN_IF_ERROR(dos.SetAttributes(flag, kAttrReadOnly));
  *made = true;
  return Status::Ok();
}

}  // namespace

// *changed is only ever added to, never cleared. The caller must set it to false first and hand
// the same variable to both calls, the queues last, or the "unchanged" line would not speak for
// the whole tree.
Status MakeBridgeDirectories(Dos& dos, const BridgePaths& paths, BridgeDirectories which,
                             std::FILE* out, bool* changed) {
  bool made = false;
  if (which == BridgeDirectories::kGatewayAndPublic) {
    const std::string gates = paths.mailDir + "GATES\\";
    ORVIK_RETURN_IF_ERROR(EnsureDirectory(dos, gates, &made));
    if (made) std::fprintf(out, "made %s\n", gates.c_str());
    *changed |= made;
  }
  // The order matters: the gateway directory has to exist before PUBLIC can be made inside it.
  std::vector<const std::string*> dirs = {&paths.gatewayDir, &paths.publicDir};
  if (which == BridgeDirectories::kQueues) {
    dirs = {&paths.in, &paths.out, &paths.inParcel, &paths.outParcel};
  }
  // An error ends the loop but takes nothing back. What was made stays, and a later run finds it
  // there and goes on with the rest.
  for (const std::string* dir : dirs) {
    bool dirMade = false, flagMade = false;
    ORVIK_RETURN_IF_ERROR(EnsureDirectory(dos, *dir, &dirMade));
    if (dirMade) std::fprintf(out, "made %s\n", dir->c_str());
    ORVIK_RETURN_IF_ERROR(EnsureFlag(dos, *dir, &flagMade));
    // A new directory's flag is part of making it.
    if (flagMade && !dirMade) std::fprintf(out, "made %s%s\n", dir->c_str(), kFlagName);
    *changed |= dirMade || flagMade;
  }
  if (which == BridgeDirectories::kQueues && !*changed) {
    std::fprintf(out, "%s and its queues: unchanged\n", paths.gatewayDir.c_str());
  }
  return Status::Ok();
}

}  // namespace orvik::bridge
