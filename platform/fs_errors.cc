// The host's error numbers as Status codes and DOS error numbers.
#include "platform/fs_errors.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace orvik {
namespace {

// DOS error numbers for the host errors.
constexpr int kDosFileNotFound = 2;
constexpr int kDosPathNotFound = 3;
constexpr int kDosTooManyOpen = 4;
constexpr int kDosAccessDenied = 5;
constexpr int kDosCurrentDirectory = 16;
constexpr int kDosNotSameDevice = 17;
constexpr int kDosWriteFault = 29;
constexpr int kDosReadFault = 30;
constexpr int kDosGeneralFailure = 31;
constexpr int kDosSharingViolation = 32;
constexpr int kDosDiskFull = 39;
constexpr int kDosFileExists = 80;
constexpr int kDosInvalidParameter = 87;

// The C library gives null for a number it does not know. StatusFromErrno builds a string_view
// from this result, which must not be null, hence the fallback text.
const char* Reason(int error) {
  const char* text = strerrordesc_np(error);  // not translated, unlike strerror
  return text != nullptr ? text : "unknown error";
}

}  // namespace

// The host error picks a Status code and a DOS number together; op changes the DOS number just for
// EBUSY, EEXIST and the default branch, and does not change the Status code.
Status StatusFromErrno(int error, FsOp op, const std::string& subject) {
  StatusCode code = StatusCode::kIoError;
  int dos = kDosGeneralFailure;
  switch (error) {
    case ENOENT:
      code = StatusCode::kNotFound;
      dos = kDosFileNotFound;
      break;
    case ENOTDIR:
      code = StatusCode::kNotFound;
      dos = kDosPathNotFound;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      code = StatusCode::kAccessDenied;
      dos = kDosAccessDenied;
      break;
    case ENOTEMPTY:
      code = StatusCode::kAccessDenied;
      dos = kDosAccessDenied;
      break;
    case EBUSY:
      code = StatusCode::kAccessDenied;
      // Removing a directory that is in use gives 16, the DOS answer for the current directory;
      // EBUSY met by another operation gives 5.
      dos = op == FsOp::kRmdir ? kDosCurrentDirectory : kDosAccessDenied;
      break;
    case EEXIST:
      code = StatusCode::kExists;
      // DOS answers 5, not 80, when the directory to be made already exists. The Status code stays
      // kExists, so a caller can still tell this from a real denial.
      dos = op == FsOp::kMkdir ? kDosAccessDenied : kDosFileExists;
      break;
    case ENOSPC:
    case EDQUOT:
      code = StatusCode::kNoSpace;
      dos = kDosDiskFull;
      break;
    // On Linux EAGAIN is the same number, so it lands here too, and a case label of its own would
    // not compile.
    case EWOULDBLOCK:
      code = StatusCode::kBusy;
      dos = kDosSharingViolation;
      break;
    case EMFILE:
    case ENFILE:
      code = StatusCode::kIoError;
      dos = kDosTooManyOpen;
      break;
    case EXDEV:
      code = StatusCode::kNotSupported;
      dos = kDosNotSameDevice;
      break;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      code = StatusCode::kInvalidArgument;
      dos = kDosInvalidParameter;
      break;
    case ENOTSUP:
      code = StatusCode::kNotSupported;
      dos = kDosGeneralFailure;
      break;
    default:  // EIO and the rest: the device failed
      code = StatusCode::kIoError;
      // EIO gives 30 on a read, 29 on a write, sync, close or truncate, and 31 on other operations
      // such as kRmdir.
      dos = op == FsOp::kRead ? kDosReadFault
            : op == FsOp::kWrite || op == FsOp::kSync || op == FsOp::kClose || op == FsOp::kTruncate
                ? kDosWriteFault
                : kDosGeneralFailure;
      break;
  }
  // A lookup meets "not found" often: the message is built in one piece.
  const std::string_view opName = FsOpName(op);
  const std::string_view reason = Reason(error);
  std::string message;
  // The 1 and the 2 are the space and the ": " appended below; a change to the message's form must
  // change this sum too.
  message.reserve(opName.size() + 1 + subject.size() + 2 + reason.size());
  message += opName;
  message += ' ';
  message += subject;
  message += ": ";
  message += reason;
  return Status::Error(code, std::move(message), dos);
}

int ErrnoFromName(const std::string& name) {
  static const struct {
    const char* name;
    int error;
  } kNames[] = {
      {"EIO", EIO},         {"ENOSPC", ENOSPC},
      {"EACCES", EACCES},   {"EPERM", EPERM},
      {"ENOENT", ENOENT},   {"ENOTDIR", ENOTDIR},
      {"EEXIST", EEXIST},   {"EROFS", EROFS},
      {"EDQUOT", EDQUOT},   {"EBUSY", EBUSY},
      {"EAGAIN", EAGAIN},   {"EWOULDBLOCK", EWOULDBLOCK},
      {"EMFILE", EMFILE},   {"ENFILE", ENFILE},
      {"EXDEV", EXDEV},     {"EISDIR", EISDIR},
      {"EINVAL", EINVAL},   {"ENOTEMPTY", ENOTEMPTY},
      {"ENOTSUP", ENOTSUP}, {"ENAMETOOLONG", ENAMETOOLONG},
      {"ENOMEM", ENOMEM},   {"EFBIG", EFBIG},
  };
  // The match is exact, so "eio" gives 0. ENOMEM and EFBIG are known here but have no case in
  // StatusFromErrno: EFBIG on a write becomes kIoError with 29.
  for (const auto& entry : kNames) {
    if (name == entry.name) return entry.error;
  }
  return 0;
}

}  // namespace orvik
