// Status: the one way failure travels through Orvikon. An OK status is empty;
// a failure carries a code, a DOS-style error number (what the gateway's error
// path shows and writes to LIBRARY.ERR) and a "context: reason" message.
#pragma once

#include <string>
#include <utility>

namespace orvik {

enum class StatusCode {
  kOk = 0,
  kNotFound,         // file or directory does not exist (DOS 2 / 3)
  kAccessDenied,     // permission, sharing lock, read-only (DOS 5)
  kExists,           // the name is taken (DOS 80)
  kNoSpace,          // disk full (DOS 39)
  kIoError,          // read or write fault (DOS 29 / 30)
  kInvalidArgument,  // bad name, path or parameter (DOS 123 / 87)
  kCorrupt,          // malformed input file (DOS 13)
  kBusy,             // locked or in use (DOS 32)
  kNotSupported,
  kCancelled,        // the operator stopped the run (ESC); not a fault
  kTimedOut,         // a program still running at its time limit, ended
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // OK
  static Status Ok() { return Status(); }
  // dosCode 0 means "derive from code".
  static Status Error(StatusCode code, std::string message, int dosCode = 0);
  static Status NotFound(std::string message) { return Error(StatusCode::kNotFound, std::move(message)); }
  static Status IoError(std::string message) { return Error(StatusCode::kIoError, std::move(message)); }
  static Status Invalid(std::string message) {
    return Error(StatusCode::kInvalidArgument, std::move(message));
  }
  static Status Corrupt(std::string message) { return Error(StatusCode::kCorrupt, std::move(message)); }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  bool IsNotFound() const { return code_ == StatusCode::kNotFound; }
  // The DOS-style error number shown on the error path ("Error 39: ...").
  int dosCode() const { return dosCode_; }
  const std::string& message() const { return message_; }
  // "Error <dosCode>: <message>" style text is built by callers; this is the message alone.
  std::string ToString() const { return ok() ? std::string("OK") : message_; }
  // Adds context in front: "context: message".
  Status WithContext(const std::string& context) const;

 private:
  StatusCode code_ = StatusCode::kOk;
  int dosCode_ = 0;
  std::string message_;
};

// The DOS error number a status code stands for by default.
int DefaultDosCode(StatusCode code);

}  // namespace orvik

// Returns from the enclosing function when the expression's Status is not OK.
#define ORVIK_RETURN_IF_ERROR(expr)                  \
  do {                                               \
    ::orvik::Status orvik_status_ = (expr);          \
    if (!orvik_status_.ok()) return orvik_status_;   \
  } while (0)
