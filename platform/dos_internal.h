// Helpers shared by the files of the DOS layer (not for use elsewhere).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace orvik::dos_internal {

// DOS error numbers the layer gives itself.
constexpr int kDosFileNotFound = 2;
constexpr int kDosPathNotFound = 3;
constexpr int kDosAccessDenied = 5;
constexpr int kDosInvalidDrive = 15;
constexpr int kDosCurrentDirectory = 16;
constexpr int kDosFileExists = 80;
constexpr int kDosInvalidParameter = 87;
constexpr int kDosBadNetworkPath = 53;

constexpr size_t kMaxDosPath = 127;
constexpr const char* kDosAttribXattr = "user.DOSATTRIB";

// hostDir + "/" + name in *out, without doubling a "/" at the end of
// hostDir; *out keeps its room from one path to the next.
inline void HostJoinInto(const std::string& hostDir, std::string_view name, std::string* out) {
  out->reserve(hostDir.size() + 1 + name.size());
  *out = hostDir;
  if (out->empty() || out->back() != '/') *out += '/';
  *out += name;
}

// hostDir + "/" + name, as HostJoinInto makes it.
inline std::string HostJoin(const std::string& hostDir, std::string_view name) {
  std::string result;
  HostJoinInto(hostDir, name, &result);
  return result;
}

// True for a pattern whose name field is all "?" ("*", "????????") and whose
// extension is all "?" or empty: the searches where DOS shows "." and "..".
bool IsAllWildcardPattern(const std::string& pattern);

// A failure about `dosPath`, with the DOS reason for `dosCode`.
Status DosFailure(StatusCode code, int dosCode, const std::string& dosPath);
// A host failure restated for `dosPath` (code and DOS number kept).
Status DosError(const Status& host, const std::string& dosPath);

// DOS attributes of a host entry, given its user.DOSATTRIB value (if any).
uint8_t AttributesOf(const HostFileInfo& info, bool hasXattr, const std::string& xattr);
// The attribute bits a user.DOSATTRIB value holds; false when it has none.
bool ParseDosAttrib(const std::string& value, uint32_t* bits);
// A user.DOSATTRIB value holding `bits`.
std::string FormatDosAttrib(uint32_t bits);

// Eight characters from 0-9A-Z for unique names.
std::string RandomUniqueName();
// A temporary name no DOS search shows ("~" and more than eight characters).
std::string RandomTemporaryName();
// As RandomTemporaryName, appended to *out (a path being built).
void AppendTemporaryName(std::string* out);
constexpr size_t kTemporaryNameLength = 27;
// How every temporary name begins.
constexpr std::string_view kTemporaryPrefix = "~orvik-";

}  // namespace orvik::dos_internal
