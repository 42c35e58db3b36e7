#include "gateway/core/joined_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik {
namespace {

// The parts come out whole and in order on either side of the stack
// buffer's size, empty parts (and none at all) included.
TEST(JoinedTextTest, PartsAreJoinedInOrderOnEitherSideOfTheShortBuffer) {
  // 6 + size + 1 characters: 256 is the last line that fits the buffer.
  for (const size_t size : {0, 10, 248, 249, 250, 1000}) {
    const std::string value(size, 'v');
    const std::string expected = "  To: " + value + "|";
    EXPECT_EQ(JoinedText({"  To: ", "", value, std::string_view(), "|"}).view(), expected) << size;
  }
  EXPECT_EQ(JoinedText({}).view(), "");
}

}  // namespace
}  // namespace orvik
