// The number text forms, against the texts the outputs have always held.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using kelvarn::fixed_text;
using kelvarn::shortest_general_text;
using kelvarn::shortest_text;

TEST(NumberText, ShortestRoundTrip) {
  struct Case {
    double value;
    const char* shortest;
    const char* general;
  };
  const Case cases[] = {
      {1250, "1250", "1250"},
      {0.1, "0.1", "0.1"},
      {15320.5, "15320.5", "15320.5"},
      {-0.25, "-0.25", "-0.25"},
      {1e20, "1e+20", "1e+20"},
      {123456789, "123456789", "1.23456789e+08"},  // the %g layout goes to the exponent from 1e6 on
      {0.0001, "1e-04", "0.0001"},  // the shorter layout wins
      {0.00001, "1e-05", "1e-05"},
      {1.0 / 3, "0.3333333333333333", "0.3333333333333333"},
      {-0.0, "-0", "-0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortest_text(c.value), c.shortest) << c.shortest;
    EXPECT_EQ(shortest_general_text(c.value), c.general) << c.shortest;
  }
  EXPECT_EQ(shortest_text(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(shortest_text(std::nan("")), "nan");
  // Every double reads back from its text.
  for (const double v : {0.1 + 0.2, 6378137.0 * 2.0 / 3.0, 5e-324, std::numeric_limits<double>::max()})
    EXPECT_EQ(std::strtod(shortest_text(v).c_str(), nullptr), v);
}

TEST(NumberText, FixedDecimals) {
  EXPECT_EQ(fixed_text(999.9996, 3), "1000.000");
  EXPECT_EQ(fixed_text(12.3456, 3), "12.346");
  EXPECT_EQ(fixed_text(2.5, 0), "2");  // to nearest, ties to even
  EXPECT_EQ(fixed_text(1e20, 1), "100000000000000000000.0");
  EXPECT_EQ(fixed_text(std::numeric_limits<double>::max(), 3).size(), 309u + 4u);
}

}  // namespace
