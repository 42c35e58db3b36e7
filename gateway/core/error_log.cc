/*
 * Lays out one line in fixed columns for an error and appends it to the error log, opening and
 * closing the file for that single line. The subject is masked before it is formatted, because
 * FormatErrorLine copies it unchanged.
 */
#include "gateway/core/error_log.h"

#include "common/dates.h"
#include "common/text.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/status_screen.h"
#include "platform/dos_files.h"

namespace orvik {
namespace {

// Pads to `width` but never cuts: a wide field pushes the next one right.
std::string Column(const std::string& text, size_t width) {
  return text.size() >= width ? text : PadRight(text, width);
}

}  // namespace

std::string FormatErrorLine(const DateTime& now, int code, const std::string& subject) {
  // Code 75 gives "ERROR= 75", 9 characters padded with 5 blanks; when date and time fit too, the
  // subject starts at 14 + 14 + 14 = 42.
  return Column(FormatDate(now), 14) + Column(FormatTime(now), 14) +
         Column("ERROR= " + std::to_string(code), 14) + subject;
}

Status AppendErrorLine(Gateway& gateway, int code, const std::string& subject) {
  std::string line =
      FormatErrorLine(gateway.platform.clock->Now(), code, MaskPassword(gateway.setup, subject));
  DosFile file;
  ORVIK_RETURN_IF_ERROR(
      gateway.platform.dos->OpenAppend(PublicFile(gateway.setup, kErrorLogFile), &file));
  ORVIK_RETURN_IF_ERROR(file.WriteLine(line));
  return file.Close();
}

}  // namespace orvik
