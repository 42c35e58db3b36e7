// The two files install puts into the bridge's PUBLIC: its settings and the
// program MHS starts.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/install_steps.h"
#include "platform/file_system.h"

namespace orvik::bridge {

namespace {

// SameBytes holds two buffers of this size, one for each file, and reads both files in steps of
// it.
constexpr size_t kBlockSize = 64 * 1024;
constexpr uint32_t kExecuteBits = 0111;
constexpr uint32_t kPermissionBits = 0777;

// The result serves twice: the names go into the "updated" line, and an empty result makes
// InstallBridgeConfig leave the file alone. A setting that is not compared here could change
// without ever causing a rewrite, so a new field of BridgeConfig that the file holds needs a line
// here too.
std::vector<std::string> ChangedSettings(const BridgeConfig& before, const BridgeConfig& after) {
  std::vector<std::string> changed;
  if (before.domain != after.domain) changed.push_back("domain");
  if (before.listsDomain != after.listsDomain) changed.push_back("lists-domain");
  if (before.library != after.library) changed.push_back("library");
  if (before.sendmail != after.sendmail) changed.push_back("sendmail");
  if (before.maxSize != after.maxSize) changed.push_back("max-size");
  return changed;
}

// Compares sizes first, so files of different length are told apart without reading them, then
// contents block by block. A difference is no error: the Status is Ok and *same stays false. Both
// files are left at whatever position the reading reached.
Status SameBytes(DosFile& a, DosFile& b, bool* same) {
  *same = false;
  uint64_t sizeA = 0, sizeB = 0;
  ORVIK_RETURN_IF_ERROR(a.Size(&sizeA));
  ORVIK_RETURN_IF_ERROR(b.Size(&sizeB));
  if (sizeA != sizeB) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(a.Seek(0, SEEK_SET));
  ORVIK_RETURN_IF_ERROR(b.Seek(0, SEEK_SET));
  std::vector<char> blockA(kBlockSize), blockB(kBlockSize);
  for (;;) {
    size_t gotA = 0, gotB = 0;
    ORVIK_RETURN_IF_ERROR(a.ReadFull(blockA.data(), kBlockSize, &gotA));
    ORVIK_RETURN_IF_ERROR(b.ReadFull(blockB.data(), kBlockSize, &gotB));
    // The counts are compared first, so memcmp only looks at bytes that both reads delivered.
    if (gotA != gotB || std::memcmp(blockA.data(), blockB.data(), gotA) != 0) return Status::Ok();
    // Both reads gave nothing and no earlier block differed, so both files ended together.
    if (gotA == 0) break;
  }
  *same = true;
  return Status::Ok();
}

// The whole of source, whatever SameBytes read of it before.
Status CopyWhole(DosFile& source, DosFile& destination) {
  ORVIK_RETURN_IF_ERROR(source.Seek(0, SEEK_SET));
  uint64_t copied = 0;
  return source.CopyTo(destination, UINT64_MAX, &copied);
}

// An installed copy with the right bytes that cannot be started is no
// installed program; true when its execute bits had to be given back.
Status KeepExecutable(Dos& dos, const std::string& dosPath, uint32_t sourceMode, bool* fixed) {
  *fixed = false;
  std::string hostPath;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(dos.Resolve(dosPath, &hostPath, &info));
  // Execute bits the source has and the installed copy lacks. With a source of 0755 and a copy of
  // 0644 this is 0111, and the new mode becomes 0755; with a source of 0644 it is 0 and the copy
  // is left as it is.
  const uint32_t missing = sourceMode & kExecuteBits & ~info.mode;
  if (missing == 0) return Status::Ok();
  Status status = dos.fs().SetMode(hostPath, (info.mode & kPermissionBits) | missing);
  if (!status.ok()) {
    // The message is built from the DOS path in place of the host's own, while both codes are
    // passed on unchanged.
    return Status::Error(status.code(), dosPath + ": cannot be made executable", status.dosCode());
  }
  *fixed = true;
  return Status::Ok();
}

}  // namespace

Status InstallBridgeConfig(Dos& dos, const BridgePaths& paths, const BridgeConfig* installed,
                           const BridgeConfig& config, std::FILE* out) {
  std::vector<std::string> changed;
  // A null `installed` means there is no file to compare with, so it is written without a
  // comparison and `changed` stays empty.
  if (installed != nullptr) {
    changed = ChangedSettings(*installed, config);
    if (changed.empty()) {
      std::fprintf(out, "%s: unchanged\n", paths.config.c_str());
      return Status::Ok();
    }
  }
  // The file is formatted anew from the whole of `config`, so `config` must also carry the
  // settings that are to stay as they were.
  const std::string text = FormatBridgeConfig(config);
  ORVIK_RETURN_IF_ERROR(ReplaceWholeFile(dos, paths.publicDir, kBridgeConfigFile,
                                         [&](DosFile& file) { return file.Write(text); }));
  if (installed == nullptr) {
    std::fprintf(out, "wrote %s\n", paths.config.c_str());
    return Status::Ok();
  }
  std::string names;
  for (const std::string& name : changed) names += (names.empty() ? "" : ", ") + name;
  std::fprintf(out, "updated %s: %s\n", paths.config.c_str(), names.c_str());
  return Status::Ok();
}

Status InstallProgram(Dos& dos, const BridgePaths& paths, const std::string& program,
                      std::FILE* out) {
  DosFile source;
  // The source is opened and examined before PUBLIC is touched, so a program that cannot be read
  // ends the step with the installed copy intact.
  ORVIK_RETURN_IF_ERROR(dos.OpenHostFile(program, &source));
  HostFileInfo sourceInfo;
  ORVIK_RETURN_IF_ERROR(source.Info(&sourceInfo));

  bool exists = false;
  ORVIK_RETURN_IF_ERROR(dos.Lookup(paths.inpost, &exists));
  if (exists) {
    DosFile installed;
    ORVIK_RETURN_IF_ERROR(
        dos.Open(paths.inpost, DosAccess::kRead, DosShare::kDenyNone, &installed));
    bool same = false;
    ORVIK_RETURN_IF_ERROR(SameBytes(source, installed, &same));
    ORVIK_RETURN_IF_ERROR(installed.Close());
    if (same) {
      bool fixed = false;
      ORVIK_RETURN_IF_ERROR(KeepExecutable(dos, paths.inpost, sourceInfo.mode, &fixed));
      if (fixed) {
        std::fprintf(out, "made %s executable\n", paths.inpost.c_str());
      } else {
        std::fprintf(out, "%s: unchanged\n", paths.inpost.c_str());
      }
      return Status::Ok();
    }
  }
  ReplacementLook look;
  // The permission bits and time of the source go onto the new copy; the mask drops the file type
  // and other bits above 0777.
  look.mode = sourceInfo.mode & kPermissionBits;
  look.modifiedSeconds = sourceInfo.modifiedSeconds;
  // ReplaceWholeFile takes directory and name apart, so the name is cut out of paths.inpost, which
  // must therefore begin with paths.publicDir. The source has to stay open until this call
  // returns, because the lambda reads from it.
  ORVIK_RETURN_IF_ERROR(ReplaceWholeFile(
      dos, paths.publicDir, paths.inpost.substr(paths.publicDir.size()),
      [&](DosFile& file) { return CopyWhole(source, file); }, look));
  std::fprintf(out, "%s %s from %s\n", exists ? "updated" : "installed", paths.inpost.c_str(),
               program.c_str());
  return Status::Ok();
}

}  // namespace orvik::bridge
