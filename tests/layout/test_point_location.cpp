// The small texts of the setting-out and the point lines: angles as
// surveyors read them, and the fields of a point line.
#include <gtest/gtest.h>

#include "layout/point_location.h"
#include "layout/setting_out.h"

namespace kelvarn::layout {
namespace {

TEST(SettingOut, DegreesMinutesSecondsCarry) {
  struct Case {
    double degrees;
    const char* text;
  };
  const Case cases[] = {
      {125 + 30 / 60.0 + 15.2 / 3600, "125°30′15.2″"},
      {10 + 59.95 / 3600, "10°01′00.0″"},            // 59.95″ carries into the minute
      {10 + 59 / 60.0 + 59.96 / 3600, "11°00′00.0″"},  // and the minute into the degree
      {359 + 59 / 60.0 + 59.96 / 3600, "0°00′00.0″"},  // and the degree into a whole turn
      {-90, "270°00′00.0″"},
      {75, "75°00′00.0″"},
      {5 + 3 / 60.0 + 7.04 / 3600, "5°03′07.0″"},
  };
  for (const Case& c : cases) EXPECT_EQ(dms_text(c.degrees), c.text) << c.degrees;
  EXPECT_THROW(dms_text(std::nan("")), ComputeError);
}

TEST(PointLines, FieldsByBlanksOrOneComma) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
    bool ok;
  };
  const Case cases[] = {
      {"1 2", {"1", "2"}, true},
      {"P3/P4-CL,3311.8,5410.9", {"P3/P4-CL", "3311.8", "5410.9"}, true},
      {"  a ,\t1 , 2  ", {"a", "1", "2"}, true},
      {"1,,2", {}, false},
      {",1,2", {}, false},
      {"1,2,", {}, false},
  };
  for (const Case& c : cases) {
    const auto got = split_point_fields(c.line);
    EXPECT_EQ(got.has_value(), c.ok) << c.line;
    if (got) {
      EXPECT_EQ(*got, c.fields) << c.line;
    }
  }
  const PointLines read = read_point_lines({"# header", "", "3 4", "A 1 2", "B 1 2 9.5", "1e400 2", "x y"});
  ASSERT_EQ(read.points.size(), 3u);
  EXPECT_EQ(read.points[1].name, "A");
  EXPECT_EQ(read.points[2].line, 5);
  ASSERT_EQ(read.errors.size(), 2u);
  EXPECT_EQ(read.errors[0].line, 6);  // a coordinate beyond the double range is refused
  EXPECT_EQ(read.errors[1].line, 7);
}

}  // namespace
}  // namespace kelvarn::layout
