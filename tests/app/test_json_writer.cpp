// The JSON writer: the shortest number texts that read back; parts written
// on their own and spliced give the text of one writer, separators and all;
// a NaN or an infinity fails at once, naming the member.
#include <gtest/gtest.h>

#include <algorithm>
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

const double kSamples[] = {0.0, -0.0, 0.1, 1250, 3300123.456789012, -17.6, 1e-300, 5e-324, 1.7976931348623157e308,
                           123456789012345680.0, 2.5e-7};

// Row i of the grid: numbers of every size and sign, and an integer.
void row(JsonWriter& json, std::size_t i) {
  json.begin_array();
  for (std::size_t k = 0; k < 11; ++k) json.number(k == 8 ? kSamples[k] : kSamples[k] * (1 + static_cast<double>(i) * 1e-9));
  json.integer(static_cast<long long>(i)).end_array();
}

// The text a number-by-number writer gives (the shortest form that reads
// back), written by hand.
std::string expected_text(std::size_t rows) {
  std::string expected = "{\n  \"name\": \"\xc3\xa9\\\"\",\n  \"grid\": [";
  for (std::size_t i = 0; i < rows; ++i) {
    expected += i == 0 ? "[" : ", [";
    for (std::size_t k = 0; k < 11; ++k)
      expected += (k == 0 ? "" : ", ") + shortest_text(k == 8 ? kSamples[k] : kSamples[k] * (1 + static_cast<double>(i) * 1e-9));
    expected += ", " + std::to_string(i) + "]";
  }
  return expected + "],\n  \"done\": true\n}\n";
}

// One writer in turn, and the same text in parts: the members as parts of
// their own, the rows of the grid in parts of `per_part` (an empty part
// between every two), spliced in order.
TEST(JsonWriter, PartsSplicedInOrderGiveTheTextOfOneWriter) {
  for (std::size_t rows : {0u, 1u, 2u, 7u, 100u}) {
    JsonWriter one;
    one.begin_object().key("name").text("\xc3\xa9\"").key("grid").begin_array();
    for (std::size_t i = 0; i < rows; ++i) row(one, i);
    one.end_array().key("done").boolean(true).end_object();
    EXPECT_EQ(one.str(), expected_text(rows)) << rows << " rows";

    for (std::size_t per_part : {1u, 3u, 64u}) {
      std::vector<std::string> pieces;
      JsonWriter json;
      json.begin_object();
      JsonWriter head = JsonWriter::inside(1, "name");
      head.key("name").text("\xc3\xa9\"");
      json.splice_into(JsonWriter::inside(1, ""), pieces).splice_into(std::move(head), pieces);
      json.key("grid").begin_array();
      for (std::size_t first = 0; first < rows; first += per_part) {
        JsonWriter part = JsonWriter::inside(2, "grid");
        for (std::size_t i = first; i < std::min(rows, first + per_part); ++i) row(part, i);
        json.splice_into(std::move(part), pieces).splice_into(JsonWriter::inside(2, "grid"), pieces);
      }
      JsonWriter done = JsonWriter::inside(1, "done");
      done.key("done").boolean(true);
      json.end_array().splice_into(std::move(done), pieces).end_object();
      std::string whole;
      for (const std::string& piece : pieces) whole += piece;
      whole += json.str();
      EXPECT_EQ(whole, one.str()) << rows << " rows, " << per_part << " a part";
    }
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
