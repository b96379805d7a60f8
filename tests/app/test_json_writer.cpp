// The JSON writer's numbers, formatted in chunks side by side when the whole
// text is asked for: the text is the one a number-by-number writer gives
// (the shortest form that reads back), at every chunk boundary, under any
// affinity set; a NaN or an infinity fails at once, naming the member.
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/result_json.h"
#include "common/failure.h"
#include "common/number_text.h"

namespace {

using kelvarn::shortest_text;
using kelvarn::app::JsonWriter;

// Nested arrays of numbers of every size and sign, texts and integers among
// them, as the result has them, and the text a plain writer gives.
std::string expected_and_written(JsonWriter& json, std::size_t rows) {
  std::string expected = "{\n  \"name\": \"\xc3\xa9\\\"\",\n  \"grid\": [";
  json.begin_object().key("name").text("\xc3\xa9\"");
  json.key("grid").begin_array();
  const double samples[] = {0.0, -0.0, 0.1, 1250, 3300123.456789012, -17.6, 1e-300, 5e-324, 1.7976931348623157e308,
                            123456789012345680.0, 2.5e-7};
  for (std::size_t i = 0; i < rows; ++i) {
    expected += i == 0 ? "[" : ", [";
    json.begin_array();
    for (std::size_t k = 0; k < 11; ++k) {
      const double v = k == 8 ? samples[k] : samples[k] * (1 + static_cast<double>(i) * 1e-9);  // the largest stays
      expected += (k == 0 ? "" : ", ") + shortest_text(v);
      json.number(v);
    }
    expected += ", " + std::to_string(i) + "]";
    json.integer(static_cast<long long>(i)).end_array();
  }
  json.end_array();
  expected += "],\n  \"done\": true\n}\n";
  json.key("done").boolean(true).end_object();
  return expected;
}

TEST(JsonWriter, ChunkedNumbersGiveTheTextOfOneThread) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  for (int cores : {1, 3, 0}) {  // 0: the whole affinity set
    if (cores > 0) {
      cpu_set_t some;
      CPU_ZERO(&some);
      for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < cores; ++c)
        if (CPU_ISSET(c, &all)) CPU_SET(c, &some), ++taken;
      ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    }
    for (std::size_t rows : {0u, 1u, 745u, 746u, 20000u}) {  // 746 rows: just over one chunk of 8192 numbers
      JsonWriter json;
      const std::string expected = expected_and_written(json, rows);
      EXPECT_TRUE(json.str() == expected) << rows << " rows on " << cores << " cores";
      EXPECT_TRUE(json.str() == expected) << "asked twice";
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  }
}

TEST(JsonWriter, ANonFiniteNumberFailsAtOnceNamingTheMember) {
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    JsonWriter json;
    json.begin_object().key("girder_length").begin_array().number(1);
    try {
      json.number(bad);
      ADD_FAILURE() << "no failure";
    } catch (const kelvarn::ComputeError& e) {
      EXPECT_NE(std::string(e.what()).find("girder_length"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
