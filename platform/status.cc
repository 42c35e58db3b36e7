/*
 * Builds failure values and gives each status code a default DOS error number. A failure keeps its
 * code and number while callers put context in front of its message.
 */
#include "platform/status.h"

namespace orvik {

int DefaultDosCode(StatusCode code) {
  switch (code) {
    case StatusCode::kOk:
      return 0;
    case StatusCode::kNotFound:
      return 2;
    case StatusCode::kAccessDenied:
      return 5;
    case StatusCode::kExists:
      return 80;
    case StatusCode::kNoSpace:
      return 39;
    case StatusCode::kIoError:
      return 29;
    case StatusCode::kInvalidArgument:
      return 87;
    case StatusCode::kCorrupt:
      return 13;
    case StatusCode::kBusy:
      return 32;
    case StatusCode::kNotSupported:
      return 1;
    case StatusCode::kCancelled:
      return 0;
    case StatusCode::kTimedOut:
      return 1;
  }
  return 1;
}

Status Status::Error(StatusCode code, std::string message, int dosCode) {
  Status s;
  // A failure made with kOk would pass for success, so it becomes kIoError.
  s.code_ = code == StatusCode::kOk ? StatusCode::kIoError : code;
  // Uses the corrected code, so kOk without a number gives 29.
  s.dosCode_ = dosCode != 0 ? dosCode : DefaultDosCode(s.code_);
  s.message_ = std::move(message);
  return s;
}

Status Status::WithContext(const std::string& context) const {
  if (ok()) return *this;
  Status s = *this;
  s.message_ = context + ": " + message_;
  return s;
}

}  // namespace orvik
