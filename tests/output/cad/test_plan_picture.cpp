// The plan picture: the colour index palette, the frame and the scale bar,
// and the pictures "kelvarn run" writes of the example bridges: the SVG read
// back with Python's xml.etree holds exactly the entities that ezdxf reads
// from the DXF file of the same run, and the PNG is painted without a display.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "support/program_run.h"
#include "common/failure.h"
#include "output/cad/dxf_summary.h"
#include "output/cad/plan_picture.h"

namespace kelvarn::cad {
namespace {

using testing::count_by_kind_and_color;
using testing::KindColor;
using testing::read_dxf_summary;
using testing::ScratchFolder;
using testing::xyz;

const std::string kExamples = KELVARN_SOURCE_DIR "/examples/";

// ---------------------------------------------------------------- palette

TEST(AciPalette, StandardColoursAndTheHueRings) {
  const struct {
    int index;
    const char* rgb;
  } palette[] = {
      {1, "#ff0000"},   {2, "#ffff00"},   {3, "#00ff00"},   {4, "#00ffff"},   {5, "#0000ff"},
      {6, "#ff00ff"},   {7, "#ffffff"},   {8, "#808080"},   {9, "#c0c0c0"},
      // hue 0 (red): full, pale, then the darker levels, each full and pale
      {10, "#ff0000"},  {11, "#ff7f7f"},  {12, "#a50000"},  {13, "#a55252"},  {14, "#7f0000"},
      {15, "#7f3f3f"},  {16, "#4c0000"},  {17, "#4c2626"},  {18, "#260000"},  {19, "#261313"},
      {20, "#ff3f00"},  {21, "#ff9f7f"},  {30, "#ff7f00"},  {40, "#ffbf00"},  {50, "#ffff00"},
      {60, "#bfff00"},  {90, "#00ff00"},  {109, "#132617"}, {129, "#132621"}, {130, "#00ffff"},
      {147, "#26424c"}, {170, "#0000ff"}, {171, "#7f7fff"}, {200, "#bf00ff"}, {210, "#ff00ff"},
      {240, "#ff003f"}, {241, "#ff7f9f"}, {249, "#261317"},
      // the greys
      {250, "#333333"}, {251, "#505050"}, {252, "#696969"}, {253, "#828282"}, {254, "#bebebe"},
      {255, "#ffffff"},
      // by block and by layer take the foreground, as index 7 does
      {0, "#ffffff"},   {256, "#ffffff"},
  };
  for (const auto& p : palette) EXPECT_EQ(hex_color(aci_rgb(p.index)), p.rgb) << p.index;
  EXPECT_THROW(aci_rgb(-1), ComputeError);
  EXPECT_THROW(aci_rgb(257), ComputeError);
}

// ---------------------------------------------------------------- frame and marks

TEST(PictureFrame, HoldsTheExtentsWithTheMarksInTheMargins) {
  Drawing drawing;
  drawing.entities.emplace_back(Line{{5400.25, 3310.5, 0}, {5600.75, 3350.125, 0}, 6});
  const PictureFrame frame = picture_frame(drawing);
  EXPECT_DOUBLE_EQ(frame.unit, 0.035 * 200.5);
  EXPECT_EQ(frame.left, std::floor(frame.left));
  EXPECT_EQ(frame.top, std::floor(frame.top));
  const double margin = 2.5 * frame.unit;
  EXPECT_LE(frame.left, 5400.25 - margin);
  EXPECT_GT(frame.left, 5400.25 - margin - 1);
  EXPECT_GE(frame.top, 3350.125 + margin);
  EXPECT_GE(frame.left + frame.width, 5600.75 + margin);
  EXPECT_LE(frame.top - frame.height, 3310.5 - margin);

  // Every mark lies outside the extents, inside the frame.
  const PictureMarks marks = picture_marks(frame);
  EXPECT_EQ(marks.scale_length, 20);
  for (const MarkShape& shape : marks.shapes) {
    for (const Vertex& v : shape.outline) {
      EXPECT_TRUE(v.y < 3310.5 || v.y > 3350.125 || v.x < 5400.25 || v.x > 5600.75) << v.x << " " << v.y;
      EXPECT_TRUE(v.x > frame.left && v.x < frame.left + frame.width && v.y < frame.top &&
                  v.y > frame.top - frame.height);
    }
  }
  ASSERT_EQ(marks.texts.size(), 3u);
  EXPECT_EQ(marks.texts[1].text, "20 m");
  EXPECT_EQ(marks.texts[2].text, "N");
}

TEST(ScaleBar, OneTwoOrFiveTimesAPowerOfTen) {
  const std::pair<double, double> lengths[] = {{43.7, 20}, {100, 100}, {99.9, 50}, {7, 5}, {0.3, 0.2}, {1, 1},
                                               {1e-3, 1e-3}, {2.5e4, 2e4}};
  for (const auto& [longest, bar] : lengths) EXPECT_DOUBLE_EQ(scale_bar_length(longest), bar) << longest;
  EXPECT_THROW(scale_bar_length(0), ComputeError);
  EXPECT_THROW(scale_bar_length(std::nan("")), ComputeError);
}

TEST(SvgDocument, TextsAreEscapedAndFailuresAreTyped) {
  Drawing drawing;
  Text text;
  text.text = "<R&1>";
  text.color = 4;
  drawing.entities.emplace_back(text);
  const std::string svg = svg_document(drawing);
  EXPECT_NE(svg.find(">&lt;R&amp;1&gt;</text>"), std::string::npos) << svg;
  drawing.entities.emplace_back(Line{{0, 0, 0}, {std::nan(""), 1, 0}, 1});
  EXPECT_THROW(svg_document(drawing), ComputeError);
  drawing.entities.back() = Line{{0, 0, 0}, {1, 1, 0}, 300};
  EXPECT_THROW(svg_document(drawing), ComputeError);
}

// ---------------------------------------------------------------- the pictures of a run

// The summary that svg_summary.py prints, or an empty object after a test
// failure.
QJsonObject read_svg_summary(const std::filesystem::path& file) {
  return kelvarn::cad::testing::read_script_summary("svg_summary.py", file, "SVG reader");
}

// kelvarn run on a bridge, with the environment of a machine without a
// display; true when it exited with 0.
bool run_kelvarn(const std::string& arguments, const std::filesystem::path& log) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" KELVARN_BINARY "' run " +
                              arguments + " > '" + log.string() + "' 2>&1";
  return std::system(command.c_str()) == 0;
}

struct Bridge {
  const char* name;
  std::string inputs;
};

const Bridge kBridges[] = {
    {"main line", "--mainline " + kExamples + "mainline.jdx --chains " + kExamples + "mainline.dl --girders " +
                      kExamples + "mainline_girders.txt"},
    {"ramp", "--interchange " + kExamples + "interchange.txt --girders " + kExamples + "interchange_girders.txt"},
};

void expect_point(const QJsonValue& svg, const QJsonValue& dxf, const std::string& where) {
  const auto p = xyz(svg), q = xyz(dxf);
  EXPECT_NEAR(p[0], q[0], 1e-9) << where;
  EXPECT_NEAR(p[1], q[1], 1e-9) << where;
}

// Degrees as the same direction: a DXF file keeps 0 <= r < 360.
double turn(double degrees) { return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0); }

void expect_same_entity(const QJsonObject& svg, const QJsonObject& dxf, const std::string& where) {
  ASSERT_EQ(svg["type"].toString(), dxf["type"].toString()) << where;
  EXPECT_EQ(svg["color"].toInt(), dxf["color"].toInt()) << where;
  EXPECT_EQ(svg["paint"].toString().toStdString(), hex_color(aci_rgb(dxf["color"].toInt()))) << where;
  const QString type = dxf["type"].toString();
  if (type == "LINE") {
    expect_point(svg["start"], dxf["start"], where + " start");
    expect_point(svg["end"], dxf["end"], where + " end");
  } else if (type == "LWPOLYLINE") {
    const QJsonArray a = svg["vertices"].toArray(), b = dxf["vertices"].toArray();
    ASSERT_EQ(a.size(), b.size()) << where;
    for (qsizetype k = 0; k < a.size(); ++k) expect_point(a[k], b[k], where + " vertex " + std::to_string(k));
  } else if (type == "TEXT") {
    EXPECT_EQ(svg["text"].toString(), dxf["text"].toString()) << where;
    // A justified text stands at its alignment point.
    expect_point(svg["insert"], dxf["align_point"], where + " alignment point");
    EXPECT_NEAR(turn(svg["rotation"].toDouble()), turn(dxf["rotation"].toDouble()), 1e-9) << where;
    EXPECT_EQ(svg["height"].toDouble(), dxf["height"].toDouble()) << where;
    EXPECT_EQ(svg["width"].toDouble(), dxf["width"].toDouble()) << where;
    EXPECT_EQ(svg["anchor"].toString(), dxf["halign"].toInt() == 1 ? "middle" : "start") << where;
  }
}

TEST(PlanPictures, TheSvgHoldsExactlyTheEntitiesOfTheDxf) {
  for (const Bridge& bridge : kBridges) {
    SCOPED_TRACE(bridge.name);
    const ScratchFolder folder(std::string("svg-") + (bridge.name[0] == 'm' ? "main" : "ramp"));
    const auto svg_file = folder.path() / "plan.svg";
    ASSERT_TRUE(run_kelvarn(bridge.inputs + " --out '" + folder.path().string() + "' --svg '" + svg_file.string() +
                                "'",
                            folder.path() / "log"));
    const QJsonObject dxf = read_dxf_summary(folder.path() / "plan.dxf");
    const QJsonObject svg = read_svg_summary(svg_file);
    const QJsonArray dxf_entities = dxf["entities"].toArray(), svg_entities = svg["entities"].toArray();
    ASSERT_GT(dxf_entities.size(), 50);
    EXPECT_EQ(count_by_kind_and_color(svg), count_by_kind_and_color(dxf));
    ASSERT_EQ(svg_entities.size(), dxf_entities.size());
    for (qsizetype k = 0; k < dxf_entities.size(); ++k)
      expect_same_entity(svg_entities[k].toObject(), dxf_entities[k].toObject(), "entity " + std::to_string(k));
    // Beside the entities, only the scale bar and the north arrow.
    EXPECT_EQ(svg["mark_texts"].toArray().size(), 3);
    EXPECT_EQ(svg["mark_texts"].toArray().last().toString(), "N");
  }
}

// The pixels that show `color` over the ground with at least half its weight.
int pixels_of(const QImage& image, Rgb color) {
  const double g[3] = {double(kPictureGround.red), double(kPictureGround.green), double(kPictureGround.blue)};
  const double d[3] = {color.red - g[0], color.green - g[1], color.blue - g[2]};
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const double q[3] = {qRed(p) - g[0], qGreen(p) - g[1], qBlue(p) - g[2]};
      const double weight = dd > 0 ? (q[0] * d[0] + q[1] * d[1] + q[2] * d[2]) / dd : 1.0;
      double off = 0;
      for (int c = 0; c < 3; ++c) off += std::pow(q[c] - weight * d[c], 2);
      if (weight >= 0.5 && std::sqrt(off) < 12) ++count;
    }
  }
  return count;
}

TEST(PlanPictures, ThePngIsPaintedWithoutADisplay) {
  const ScratchFolder folder("png");
  const auto png = folder.path() / "plan.png";
  ASSERT_TRUE(run_kelvarn(kBridges[1].inputs + " --png '" + png.string() + "' --png-width 900",
                          folder.path() / "log"));
  // Nothing beside the picture and the log: no temporary file left behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_TRUE(entry.path() == png || entry.path().filename() == "log") << entry.path();
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 900);
  // Mostly ground; girders (6, magenta), pier lines (5, blue), labels (4,
  // cyan) and the design line (1, red), antialiased: a pixel of a colour is
  // at least half of it over the ground.
  for (const int index : {6, 5, 4, 1}) {
    EXPECT_GT(pixels_of(image, aci_rgb(index)), 40) << "colour " << index;
  }
  EXPECT_GT(pixels_of(image, kPictureGround), image.width() * image.height() / 2);

  // The default width; a width out of range is a usage error.
  ASSERT_TRUE(run_kelvarn(kBridges[1].inputs + " --png '" + png.string() + "'", folder.path() / "log"));
  EXPECT_EQ(QImage(QString::fromStdString(png.string())).width(), 2000);
  EXPECT_FALSE(run_kelvarn(kBridges[1].inputs + " --png '" + png.string() + "' --png-width 5", folder.path() / "log"));
}

TEST(PlanPictures, AnUnwritablePictureFailsAndLeavesNothing) {
  const ScratchFolder folder("unwritable");
  // A folder where the picture should go.
  const auto svg = folder.path() / "plan.svg";
  std::filesystem::create_directory(svg);
  EXPECT_FALSE(run_kelvarn(kBridges[1].inputs + " --svg '" + svg.string() + "'", folder.path() / "log"));
  EXPECT_TRUE(std::filesystem::is_directory(svg));
  EXPECT_TRUE(std::filesystem::is_empty(svg));
}

}  // namespace
}  // namespace kelvarn::cad

namespace {

// A second independent reader: LibreCAD converts the drawing of the curved
// example bridge to PDF without complaint.  ./build.sh installs it, so a
// missing LibreCAD is a failure, not a reason to skip.
TEST(PlanDrawingReaders, LibreCadConvertsTheExampleDrawing) {
  ASSERT_FALSE(std::string(KELVARN_LIBRECAD).empty()) << "LibreCAD is not installed (./build.sh installs librecad)";
  const kelvarn::testing::Sandbox sandbox;
  const std::string examples = KELVARN_SOURCE_DIR "/examples/";
  const kelvarn::testing::Outcome run =
      sandbox.kelvarn({"run", "--mainline", examples + "mainline.jdx", "--chains", examples + "mainline.dl",
                       "--girders", examples + "mainline_girders.txt", "--out", "."});
  ASSERT_EQ(run.status, 0) << run.err;
  const kelvarn::testing::Outcome convert =
      sandbox.execute(KELVARN_LIBRECAD, {"dxf2pdf", "-o", sandbox.home().string(), "plan.dxf"});
  EXPECT_EQ(convert.status, 0) << convert.err;
  EXPECT_NE((convert.out + convert.err).find(" DONE"), std::string::npos) << convert.out << convert.err;
  EXPECT_TRUE(std::filesystem::exists(sandbox.home() / "plan.pdf"));
  for (const char* complaint : {"rror", "arning", "nvalid"})
    EXPECT_EQ((convert.out + convert.err).find(complaint), std::string::npos) << convert.out << convert.err;
}

}  // namespace
