// The LIBRARY.ERR line: date at column 0, time at 14, "ERROR=" and the code
// at 28, the subject from 42; a wide code pushes the subject right rather
// than being cut.
#include "gateway/core/error_log.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(ErrorLogTest, ColumnLayout) {
  DateTime now;
  ASSERT_TRUE(ParseDateTime("12-21-1994 16:20:05", &now).ok());
  struct Case {
    int code;
    const char* subject;
    const char* line;
  };
  const Case cases[] = {
      {39, "INDEX HELP", "12-21-1994    16:20:05      ERROR= 39     INDEX HELP"},
      {2, "", "12-21-1994    16:20:05      ERROR= 2      "},
      {1234567890, "X", "12-21-1994    16:20:05      ERROR= 1234567890X"},
  };
  for (const Case& c : cases) {
    std::string line = FormatErrorLine(now, c.code, c.subject);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.find("16:20:05"), 14u);
    EXPECT_EQ(line.find("ERROR="), 28u);
  }
}

}  // namespace
}  // namespace orvik
