/*
 * Checks the extraction of the text between a keyword and the next terminator, both matched
 * without regard to case. A missing keyword or terminator gives an empty string, just as an empty
 * value does.
 */
#include "common/extract_between.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik {
namespace {

TEST(ExtractBetweenTest, Cases) {
  // The order of the lines matters: "TO:" is first found inside "In-Reply-To:", so that row yields
  // older@host.
  const std::string header =
      "SMF-70\r\n"
      "In-Reply-To: older@host\r\n"
      "To: LIBRARY @ HOST {dist:news}\r\n"
      "From: clerk @ sales\r\n"
      "Subject:\r\n"
      "Summary: \t \r\n"
      "\r\n";
  // Blanks and NULs are trimmed but tabs are kept. The NUL row gives its length, 8, since the
  // literal would otherwise end at its first NUL.
  struct Case {
    const char* name;
    std::string text;
    std::string keyword;
    std::string terminator;
    std::string expected;
  } cases[] = {
      {"keyword anywhere, first occurrence wins", header, "TO:", "\n", "older@host"},
      {"keyword case ignored, value keeps case", header, "from:", "\n", "clerk @ sales"},
      {"terminator case ignored", "key=abcXdefxghi", "key=", "x", "abc"},
      {"terminator directly after keyword", header, "Subject:", "\n", ""},
      {"CR before LF dropped, blanks trimmed", "To:  a @ b  \r\n", "TO:", "\n", "a @ b"},
      {"tab kept", header, "Summary:", "\n", "\t"},
      {"NULs trimmed", std::string("K:\0 v \0;", 8), "K:", ";", "v"},
      {"CR kept when terminator is not LF", "K: v\r;", "K:", ";", "v\r"},
      {"keyword missing", header, "Cc:", "\n", ""},
      {"terminator missing", "Subject: no line end", "SUBJECT:", "\n", ""},
      {"terminator searched after keyword", "}a{b}c", "{", "}", "b"},
      {"braces inside the value", "To: x {dist:News {x}}", "{", "{", "dist:News"},
      {"empty text", "", "TO:", "\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractBetween(c.text, c.keyword, c.terminator), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orvik
