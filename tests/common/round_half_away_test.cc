#include "common/round_half_away.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvik {
namespace {

// Agrees with std::round, zero's sign apart, across the cases that matter:
// half-way values either side of zero, the last values with a fraction, and
// values that have none.
TEST(RoundHalfAwayTest, AgreesWithTheLibrary) {
  const double cases[] = {0.0,
                          0.49999999999999994,
                          0.5,
                          1.5,
                          2.5,
                          -0.5,
                          -1.5,
                          -2.4999,
                          1234567.5,
                          4503599627370495.5,
                          -4503599627370495.5,
                          4503599627370496.0,
                          9007199254740993.0,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (double value : cases) {
    EXPECT_EQ(RoundHalfAway(value), std::round(value)) << value;
  }
  for (int tenths = -1000; tenths <= 1000; ++tenths) {
    const double value = tenths / 10.0;
    EXPECT_EQ(RoundHalfAway(value), std::round(value)) << value;
  }
  EXPECT_TRUE(std::isnan(RoundHalfAway(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace orvik
