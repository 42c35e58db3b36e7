// Rounding of half-way values away from zero, as std::round does, in a few
// instructions of our own: it is all the gateway would take from the math
// library, which would then be one more library to load at every start.
#pragma once

#include <cstdint>

namespace orvik {

// The whole number nearest to value, half-way values away from zero.
// Values too large to have a fraction, infinities and NaN come back as they
// are.
constexpr double RoundHalfAway(double value) {
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52
  if (!(value > -kNoFraction && value < kNoFraction)) return value;
  const double whole = static_cast<double>(static_cast<int64_t>(value));  // towards zero
  const double rest = value - whole;
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

}  // namespace orvik
