// The SMF reader and writer, and where a header ends.
#include "mail/smf_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik {
namespace {

// The first line must be SMF-70, in either case, and is not kept among the header lines. Lines may
// end in CR LF or in LF alone. The text is everything after the first empty line, byte for byte.
TEST(SmfMessageTest, SplitsHeaderFromText) {
  struct Case {
    std::string bytes;
    std::vector<std::string> header;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"SMF-70\r\nTo: a @ b\r\n\r\nhello\r\n", {"To: a @ b"}, "hello\r\n"},
      {"SMF-70\nTo: a @ b\n\nhello", {"To: a @ b"}, "hello"},
      {"SMF-70\r\n\r\n", {}, ""},
      // The text keeps what looks like a header, and empty lines of its own.
      {"smf-70\r\nSubject: x\r\n\r\n\r\nTo: c @ d\r\n\r\n",
       {"Subject: x"},
       "\r\nTo: c @ d\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SmfMessage message;
    ASSERT_TRUE(ParseSmf(c.bytes, &message).ok()) << c.bytes;
    EXPECT_EQ(message.headerLines, c.header) << c.bytes;
    EXPECT_EQ(message.text, c.text) << c.bytes;
  }
  // These fail for being empty, for having no empty line after the header, and, in the last two,
  // for not starting with SMF-70.
  for (const std::string bad : {"", "SMF-70\r\nTo: a @ b\r\n", "To: a\r\n\r\n", "\r\n\r\nx"}) {
    SmfMessage message;
    EXPECT_EQ(ParseSmf(bad, &message).code(), StatusCode::kCorrupt) << bad;
  }
}

// The result is the offset just past the empty line: 8 + 7 + 2 = 17 with CR LF, 7 + 6 + 1 = 14
// with LF. An empty line counts only after another line end, so "\n\n" gives 2, not 1.
TEST(HeaderEndTest, FindsTheFirstEmptyLine) {
  struct Case {
    std::string text;
    size_t end;
  };
  const Case cases[] = {
      {"SMF-70\r\nTo: a\r\n\r\nbody", 17},
      {"SMF-70\nTo: a\n\nbody", 14},
      {"A\n\r\nB\n\nC", 4},
      {"\n\n", 2},
      {"SMF-70\r\nTo: a\r\n", std::string::npos},
      {"", std::string::npos},
      {"A\r\r\nB", std::string::npos},  // CR CR LF is not an empty line
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderEnd(c.text), c.end) << c.text;
}

// Only header line ends are rewritten; "Subject:x" gains no blank and the text no line end.
TEST(SmfMessageTest, RewritesLinesAsCrLf) {
  SmfMessage message;
  ASSERT_TRUE(ParseSmf("SMF-70\nTo: a @ b\nSubject:x\n\nbody", &message).ok());
  EXPECT_EQ(FormatSmf(message), "SMF-70\r\nTo: a @ b\r\nSubject:x\r\n\r\nbody");
  EXPECT_EQ(HeaderValue(message, "subject"), "x");
  EXPECT_EQ(HeaderValue(message, "From"), "");
}

// Repeated fields give one value each, in header order.
TEST(SmfMessageTest, HeaderValuesMatchWholeKeywordsOnly) {
  SmfMessage message;
  message.headerLines = {"Replies-To: r @ h", "To: first @ h",  "Copies-to: c1 @ h",
                         "COPIES-TO: c2 @ h", "In-Reply-To: x", "no colon here"};
  EXPECT_EQ(HeaderValues(message, "To"), std::vector<std::string>{"first @ h"});
  EXPECT_EQ(HeaderValues(message, "Copies-To"), (std::vector<std::string>{"c1 @ h", "c2 @ h"}));
}

// An unfinished last line is closed, but empty input stays empty instead of becoming one empty
// line.
TEST(SmfMessageTest, TextLinesEndWithCrLf) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"one", "one\r\n"},
      {"one\n", "one\r\n"},
      {"one\r\ntwo\n\nthree", "one\r\ntwo\r\n\r\nthree\r\n"},
      {"\n", "\r\n"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(ToMessageText(input), expected) << input;
}

}  // namespace
}  // namespace orvik
