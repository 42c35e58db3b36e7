// DOS attributes on the host, and file dates and times. Directory and
// read-only come from the host itself; archive, hidden, system and shareable
// live in user.DOSATTRIB in the form a file server keeps them ("0x" and the
// bits in hex at the start of the value), so both sides see the same bits.
#include <cstdio>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace orvik {

using namespace dos_internal;

namespace {

constexpr uint32_t kOwnerWrite = 0200;
constexpr uint8_t kXattrBits = kAttrArchive | kAttrHidden | kAttrSystem | kAttrShareable;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace dos_internal {

bool ParseDosAttrib(const std::string& value, uint32_t* bits) {
  if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return false;
  uint32_t result = 0;
  size_t i = 2;
  for (; i < value.size() && i < 10; ++i) {
    int digit = HexDigit(value[i]);
    if (digit < 0) break;
    result = result * 16 + static_cast<uint32_t>(digit);
  }
  if (i == 2) return false;
  *bits = result;
  return true;
}

std::string FormatDosAttrib(uint32_t bits) {
  char text[16];
  int length = std::snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(bits));
  return std::string(text, static_cast<size_t>(length) + 1);  // with its NUL, as servers keep it
}

uint8_t AttributesOf(const HostFileInfo& info, bool hasXattr, const std::string& xattr) {
  uint8_t attributes = 0;
  if (info.isDirectory) attributes |= kAttrDirectory;
  if (!(info.mode & kOwnerWrite)) attributes |= kAttrReadOnly;
  uint32_t bits;
  if (hasXattr && ParseDosAttrib(xattr, &bits)) {
    attributes |= static_cast<uint8_t>(bits & kXattrBits);
  } else if (info.isRegular) {
    attributes |= kAttrArchive;
  }
  return attributes;
}

}  // namespace dos_internal

Status Dos::GetAttributes(const std::string& dosPath, uint8_t* attributes) const {
  *attributes = 0;
  std::string hostPath;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(Resolve(dosPath, &hostPath, &info));
  std::string xattr;
  Status s = fs_.GetXattr(hostPath, kDosAttribXattr, &xattr);
  if (!s.ok() && !s.IsNotFound() && s.code() != StatusCode::kNotSupported &&
      s.code() != StatusCode::kAccessDenied) {
    return DosError(s, dosPath);
  }
  *attributes = AttributesOf(info, s.ok(), xattr);
  return Status::Ok();
}

Status Dos::SetAttributes(const std::string& dosPath, uint8_t attributes) {
  std::string hostPath;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(Resolve(dosPath, &hostPath, &info));
  bool readOnly = attributes & kAttrReadOnly;
  uint32_t mode = readOnly ? info.mode & ~kOwnerWrite : info.mode | kOwnerWrite;
  uint8_t wanted = attributes & kXattrBits;
  std::string current;
  Status s = fs_.GetXattr(hostPath, kDosAttribXattr, &current);
  if (!s.ok() && !s.IsNotFound() && s.code() != StatusCode::kNotSupported) {
    return DosError(s, dosPath);
  }
  uint8_t implied = info.isRegular ? kAttrArchive : 0;  // what holds without the attribute
  if (s.code() != StatusCode::kNotSupported && (s.ok() || wanted != implied)) {
    // A user attribute can only be written while the file is writable, so a
    // read-only file is made writable for the moment of the write.
    uint32_t writable = info.mode | kOwnerWrite;
    if (writable != info.mode) {
      ORVIK_RETURN_IF_ERROR(DosError(fs_.SetMode(hostPath, writable), dosPath));
    }
    uint32_t bits =
        wanted | (readOnly ? kAttrReadOnly : 0) | (info.isDirectory ? kAttrDirectory : 0);
    s = fs_.SetXattr(hostPath, kDosAttribXattr, FormatDosAttrib(bits));
    if (!s.ok() && s.code() != StatusCode::kNotSupported && writable != info.mode) {
      static_cast<void>(fs_.SetMode(hostPath, info.mode));  // leave the file as it was
      return DosError(s, dosPath);
    }
    info.mode = writable;
  }
  if (s.code() == StatusCode::kNotSupported) {
    // Without the attribute only archive is lost; hidden or system would
    // be a silent lie.
    if (wanted & (kAttrHidden | kAttrSystem | kAttrShareable)) {
      return DosFailure(StatusCode::kNotSupported, 1, dosPath);
    }
  } else if (!s.ok() && !s.IsNotFound()) {
    return DosError(s, dosPath);
  }
  if (mode != info.mode) ORVIK_RETURN_IF_ERROR(DosError(fs_.SetMode(hostPath, mode), dosPath));
  return Status::Ok();
}

Status Dos::GetFileTime(const std::string& dosPath, DosFileTime* time) const {
  *time = DosFileTime();
  std::string hostPath;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(Resolve(dosPath, &hostPath, &info));
  *time = DosTimeFromHost(info.modifiedSeconds);
  return Status::Ok();
}

Status Dos::SetFileTime(const std::string& dosPath, const DosFileTime& time) {
  std::string hostPath;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(Resolve(dosPath, &hostPath, &info));
  return DosError(fs_.SetModifiedTime(hostPath, HostTimeFromDos(time)), dosPath);
}

}  // namespace orvik
