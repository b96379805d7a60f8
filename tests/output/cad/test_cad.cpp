// The drawing model and its DXF writer, read back by ezdxf.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "common/failure.h"
#include "output/cad/cad.h"
#include "output/cad/dxf_summary.h"

namespace kelvarn::cad {
namespace {

using testing::read_dxf_summary;
using testing::ScratchFolder;
using testing::xyz;

TEST(ColorIndex, NearestWithHalvesToEven) {
  struct Case {
    double number;
    int index;
  };
  // Halves go to the even neighbour: 2.5 and 4.5 go down to 2 and 4, 3.5 goes up to 4. The allowed
  // range, 0 to 256, applies to the rounded number, so -0.5 and 256.5 still pass as 0 and 256.
  const Case cases[] = {{1, 1},   {2.4, 2},  {2.5, 2},   {3.5, 4},     {4.5, 4}, {5.5000001, 6},
                        {0.4, 0}, {-0.5, 0}, {255, 255}, {256.5, 256}, {0, 0},   {8, 8}};
  for (const Case& c : cases) EXPECT_EQ(color_index(c.number), c.index) << c.number;
  // The near misses on both sides: -0.6 rounds to -1 and 256.6 to 257, each one step out of range.
  // NaN and infinity have no integer to convert to, so they must be refused before any cast to
  // int.
  for (const double bad : {-0.6, -1.0, 257.0, 256.6, 1e300, std::nan(""), HUGE_VAL})
    EXPECT_THROW(color_index(bad), ComputeError) << bad;
}

TEST(DxfString, GbkWhereGbkHasTheCharacterEscapesElsewhere) {
  struct Case {
    const char* why;
    const char* utf8;
    // The expected bytes, given as hex where they are GBK, so that the comparison does not depend
    // on the encoding of this source.
    const char* dxf;
  };
  // Escaping has to work on characters, not on the finished GBK bytes, or the trail bytes 5C and
  // 5E would be taken for a backslash and a caret. U+1F600 less 0x10000 is 0xF600, which splits
  // into D83D and DE00. A control character is shown as its code plus 0x40: line feed 0x0A becomes
  // J. A malformed sequence of two bytes gives one U+FFFD, not two.
  const Case cases[] = {
      {"ASCII as it is", "L12", "L12"},
      {"Chinese in GBK", "设计线", "\xC9\xE8\xBC\xC6\xCF\xDF"},
      {"a GBK trail byte that is a backslash or a caret stays as it is", "乗乛", "\x81\x5C\x81\x5E"},
      {"Latin in GBK", "é", "\xA8\xA6"},
      {"Hangul, which GBK lacks, escaped", "한글", "\\U+D55C\\U+AE00"},
      {"GBK and escapes in one", "梁한", "\xC1\xBA\\U+D55C"},
      {"beyond the basic plane: its surrogates", "\xF0\x9F\x98\x80", "\\U+D83D\\U+DE00"},
      {"control characters in caret notation", "a\nb\tc", "a^Jb^Ic"},
      {"a caret itself", "2^3", "2^ 3"},
      {"not UTF-8", "x\xFFy", "x\\U+FFFDy"},
      {"an overlong slash", "\xC0\xAF", "\\U+FFFD"},
      {"cut short", "\xE6\xA2", "\\U+FFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(dxf_string(c.utf8), c.dxf) << c.why;
}

// One entity of each kind, with coordinates that need all 17 digits.
Drawing sample_drawing() {
  Drawing d;
  // The first system has its axes swapped, so a writer that mixes up the x and y axes, or reorders
  // the systems, is caught when they are read back.
  d.coordinate_systems.push_back({"yx", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  d.coordinate_systems.push_back({"xy", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  d.text_styles.push_back({"qxl_bz", "fsdb_e.shx", "fsdb.shx"});
  // 0.1 + 0.2 is 0.30000000000000004 as a double, so a writer that rounds to 15 or 16 digits would
  // give back a different number.
  d.entities.push_back(Line{{0.1 + 0.2, 1.0 / 3, 0}, {5123456.789012345, -2.0 / 3, 0}, 5});
  d.entities.push_back(LightweightPolyline{{{-1e-7, 3000.0000000000005}, {std::sqrt(2.0), 4e6 + 1.0 / 7}}, 1});
  Text label;
  label.text = "L1 梁";
  label.position = {100, 1000, 0};  // inside the box of the other two
  label.height = 1.5;
  label.width_factor = 0.7;
  label.style = "qxl_bz";
  // The model holds angles in radians, while the file holds degrees.
  label.rotation = -std::atan(1.0);  // -45 degrees, kept as 315
  label.horizontal = HorizontalAlignment::center;
  label.vertical = VerticalAlignment::top;
  label.color = 4;
  d.entities.push_back(label);
  return d;
}

// Coordinates are compared with exact equality after the whole trip through the DXF text, the
// Python reader and its JSON, so each stage must keep every bit of a double.
TEST(WriteDxf, IsACompleteR2000FileWithRoundTripCoordinates) {
  const ScratchFolder folder("sample");
  const Drawing drawing = sample_drawing();
  write_dxf(drawing, folder.path() / "sample.dxf");
  const QJsonObject summary = read_dxf_summary(folder.path() / "sample.dxf");
  // The reader gives an empty object when its script fails. Stopping here keeps that one failure
  // from being buried under all the checks below.
  ASSERT_FALSE(summary.isEmpty());
  testing::expect_clean(summary);

  const QJsonObject header = summary["header"].toObject();
  EXPECT_EQ(header["ACADVER"].toString(), "AC1015");
  EXPECT_EQ(header["INSUNITS"].toInt(), 6);
  // The extents: the line's and the polyline's far corners.
  EXPECT_EQ(xyz(header["EXTMIN"])[0], -1e-7);
  // Each entity supplies two of the four limits: the polyline the least x and the greatest y, the
  // line the least y and the greatest x. The label adds nothing because its box lies inside;
  // moving it out would change these numbers.
  EXPECT_EQ(xyz(header["EXTMIN"])[1], -2.0 / 3);
  EXPECT_EQ(xyz(header["EXTMAX"])[0], 5123456.789012345);
  EXPECT_EQ(xyz(header["EXTMAX"])[1], 4e6 + 1.0 / 7);
  const QJsonObject view = summary["vport"].toArray().at(0).toObject();
  // The centre is computed, not copied, so a few units in the last place are allowed here, unlike
  // for the stored coordinates.
  EXPECT_DOUBLE_EQ(xyz(view["center"])[0], (-1e-7 + 5123456.789012345) / 2);
  EXPECT_DOUBLE_EQ(xyz(view["center"])[1], (-2.0 / 3 + 4e6 + 1.0 / 7) / 2);
  // Just a lower bound: the box is about 4000000.8 high, and the writer is free to add a margin.
  EXPECT_GE(view["height"].toDouble(), 4e6);

  EXPECT_EQ(summary["layouts"].toArray(), QJsonArray({"Layout1", "Model"}));
  const QJsonArray root = summary["root_dictionary"].toArray();
  EXPECT_TRUE(root.contains("ACAD_GROUP") && root.contains("ACAD_LAYOUT"));
  EXPECT_EQ(summary["paperspace_entities"].toInt(), 0);

  const QJsonArray entities = summary["entities"].toArray();
  ASSERT_EQ(entities.size(), 3);
  // An entity whose owner handle is not that of model space would not belong to the drawing a CAD
  // program shows.
  for (const QJsonValue& e : entities)
    EXPECT_EQ(e.toObject()["owner"].toString(), summary["modelspace_owner"].toString());
  const QJsonObject line = entities.at(0).toObject();
  EXPECT_EQ(line["type"].toString(), "LINE");
  EXPECT_EQ(line["color"].toInt(), 5);
  // The outer parentheses are needed: without them the preprocessor would split the array type and
  // its braces at their commas into extra macro arguments.
  EXPECT_EQ(xyz(line["start"]), (std::array<double, 3>{0.1 + 0.2, 1.0 / 3, 0}));
  EXPECT_EQ(xyz(line["end"]), (std::array<double, 3>{5123456.789012345, -2.0 / 3, 0}));
  const QJsonObject polyline = entities.at(1).toObject();
  EXPECT_EQ(polyline["type"].toString(), "LWPOLYLINE");
  const QJsonArray vertices = polyline["vertices"].toArray();
  ASSERT_EQ(vertices.size(), 2);
  EXPECT_EQ(xyz(vertices.at(0))[0], -1e-7);
  EXPECT_EQ(xyz(vertices.at(0))[1], 3000.0000000000005);
  EXPECT_EQ(xyz(vertices.at(1))[0], std::sqrt(2.0));
  EXPECT_EQ(xyz(vertices.at(1))[1], 4e6 + 1.0 / 7);
  EXPECT_FALSE(polyline["closed"].toBool());
  // An LWPOLYLINE stores its vertices in a plane given by the extrusion; with 0, 0, 1 they are
  // plain world x and y.
  EXPECT_EQ(xyz(polyline["extrusion"]), (std::array<double, 3>{0, 0, 1}));

  const QJsonObject text = entities.at(2).toObject();
  EXPECT_EQ(text["type"].toString(), "TEXT");
  EXPECT_EQ(text["text"].toString(), QString::fromUtf8("L1 梁"));
  EXPECT_EQ(text["color"].toInt(), 4);
  EXPECT_EQ(text["height"].toDouble(), 1.5);
  EXPECT_EQ(text["width"].toDouble(), 0.7);
  EXPECT_EQ(text["style"].toString(), "qxl_bz");
  // The -45 degrees of the sample come back as 360 - 45 = 315, with a tolerance for the conversion
  // from radians.
  EXPECT_NEAR(text["rotation"].toDouble(), 315, 1e-12);
  EXPECT_EQ(text["halign"].toInt(), 1);
  EXPECT_EQ(text["valign"].toInt(), 3);
  // With any alignment other than the default, DXF places a text by its second, alignment point,
  // so that is where the position must be. The codes above are 1 for centre and 3 for top.
  EXPECT_EQ(xyz(text["align_point"]), (std::array<double, 3>{100, 1000, 0}));

  const QJsonArray styles = summary["styles"].toArray();
  // Standard comes from the writer, ahead of the one style the drawing defines.
  ASSERT_EQ(styles.size(), 2);
  EXPECT_EQ(styles.at(0).toObject()["name"].toString(), "Standard");
  EXPECT_EQ(styles.at(1).toObject()["name"].toString(), "qxl_bz");
  EXPECT_EQ(styles.at(1).toObject()["font"].toString(), "fsdb_e.shx");
  EXPECT_EQ(styles.at(1).toObject()["bigfont"].toString(), "fsdb.shx");

  const QJsonArray ucs = summary["ucs"].toArray();
  ASSERT_EQ(ucs.size(), 2);
  EXPECT_EQ(ucs.at(0).toObject()["name"].toString(), "yx");
  EXPECT_EQ(xyz(ucs.at(0).toObject()["xaxis"]), (std::array<double, 3>{0, 1, 0}));
  EXPECT_EQ(xyz(ucs.at(0).toObject()["yaxis"]), (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ(ucs.at(1).toObject()["name"].toString(), "xy");
  EXPECT_EQ(xyz(ucs.at(1).toObject()["xaxis"]), (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ(xyz(ucs.at(1).toObject()["yaxis"]), (std::array<double, 3>{0, 1, 0}));
}

// Layers and linetypes as a CAD program reads them: the Chinese names back
// from GBK, each entity on its layer and linetype, and the named view of the
// extents beside the active viewport.
TEST(WriteDxf, LayersLinetypesAndTheViewOfTheExtents) {
  Drawing d;
  d.linetypes.push_back(center_linetype());
  // The second layer names no linetype and is expected back as Continuous.
  d.layers = {{"设计线", 1, "CENTER"}, {"梁", 6}};
  LightweightPolyline design{{{3300000, 5000000}, {3300100, 5000050}}, 1, "设计线", "CENTER", 2, true};
  d.entities.push_back(design);
  d.entities.push_back(Line{{3300000, 5000010, 0}, {3300100, 5000060, 0}, 6, "梁"});
  // No layer is given here, so the line must land on layer 0.
  d.entities.push_back(Line{{3300000, 5000000, 0}, {3300000, 5000060, 0}, kColorByLayer});
  const ScratchFolder folder("layers");
  write_dxf(d, folder.path() / "layers.dxf");
  const QJsonObject summary = read_dxf_summary(folder.path() / "layers.dxf");
  ASSERT_FALSE(summary.isEmpty());
  testing::expect_clean(summary);
  // Both layer names exist in GBK, so nothing in this drawing should need the escaped form.
  EXPECT_EQ(summary["handles"].toObject()["escapes"].toInt(), 0);

  QJsonArray layers;
  // Defpoints is skipped because the drawing does not define it. The comparison below is strict
  // about order: layer 0 first, then the drawing's own layers as listed.
  for (const QJsonValue& v : summary["layer_table"].toArray())
    if (v.toObject()["name"].toString() != "Defpoints") layers.append(v);
  EXPECT_EQ(layers, QJsonArray({QJsonObject{{"name", "0"}, {"color", 7}, {"linetype", "Continuous"}},
                                QJsonObject{{"name", QString::fromUtf8("设计线")}, {"color", 1}, {"linetype", "CENTER"}},
                                QJsonObject{{"name", QString::fromUtf8("梁")}, {"color", 6}, {"linetype", "Continuous"}}}));
  const QJsonArray linetypes = summary["linetypes"].toArray();
  // ByLayer, ByBlock and Continuous, which a DXF file carries anyway, come before the drawing's
  // own at index 3. In its pattern positive numbers are dashes and negative ones gaps, 2 units for
  // one repeat.
  ASSERT_EQ(linetypes.size(), 4);
  EXPECT_EQ(linetypes.at(3).toObject()["name"].toString(), "CENTER");
  EXPECT_EQ(linetypes.at(3).toObject()["pattern"].toArray(), QJsonArray({1.25, -0.25, 0.25, -0.25}));

  const QJsonArray entities = summary["entities"].toArray();
  ASSERT_EQ(entities.size(), 3);
  EXPECT_EQ(entities.at(0).toObject()["layer"].toString(), QString::fromUtf8("设计线"));
  EXPECT_EQ(entities.at(0).toObject()["linetype"].toString(), "CENTER");
  EXPECT_EQ(entities.at(0).toObject()["ltscale"].toDouble(), 2);
  // With this flag the pattern runs on through the vertices instead of starting afresh at each.
  EXPECT_TRUE(entities.at(0).toObject()["plinegen"].toBool());
  EXPECT_EQ(entities.at(0).toObject()["color"].toInt(), 1);
  EXPECT_EQ(entities.at(1).toObject()["layer"].toString(), QString::fromUtf8("梁"));
  EXPECT_EQ(entities.at(1).toObject()["linetype"].toString(), "BYLAYER");
  EXPECT_EQ(entities.at(1).toObject()["color"].toInt(), 6);
  EXPECT_EQ(entities.at(2).toObject()["layer"].toString(), "0");
  EXPECT_EQ(entities.at(2).toObject()["color"].toInt(), kColorByLayer);

  // The view and the viewport: centred on the extents, the whole in sight.
  const QJsonArray views = summary["views"].toArray();
  ASSERT_EQ(views.size(), 1);
  const QJsonObject view = views.at(0).toObject();
  EXPECT_EQ(view["name"].toString(), QString::fromUtf8("全图"));
  // The box runs from 3300000 to 3300100 in x and from 5000000 to 5000060 in y, the top set by the
  // two lines, not the polyline. That gives this centre and the least height and width below.
  EXPECT_DOUBLE_EQ(xyz(view["center"])[0], 3300050);
  EXPECT_DOUBLE_EQ(xyz(view["center"])[1], 5000030);
  EXPECT_GE(view["height"].toDouble(), 60);
  EXPECT_GE(view["width"].toDouble(), 100);
  const QJsonObject vport = summary["vport"].toArray().at(0).toObject();
  EXPECT_EQ(xyz(vport["center"]), xyz(view["center"]));
  EXPECT_EQ(vport["height"].toDouble(), view["height"].toDouble());
}

TEST(WriteDxf, LayersAndLinetypesThatDoNotHoldTogetherAreRefused) {
  struct Case {
    const char* why;
    Drawing drawing;
  };
  const Line on_beams{{0, 0, 0}, {1, 1, 0}, 6, "梁"};
  LightweightPolyline dashed{{{0, 0}, {1, 1}}, 1, "0", "CENTER"};
  LightweightPolyline unscaled = dashed;
  // The case that uses this copy defines CENTER, so the scale of 0 is its sole fault; the plain
  // dashed copy goes into a drawing without that linetype.
  unscaled.linetype_scale = 0;
  // The last three lists of a drawing are linetypes, layers and entities. Beams and BEAMS clash
  // because layer names are compared without regard to case, and layer 0 is refused because the
  // writer supplies it. A layer needs a colour of its own, though an entity may take its colour by
  // layer.
  const Case cases[] = {
      {"an entity on an undefined layer", {{}, {}, {}, {}, {on_beams}}},
      {"a polyline in an undefined linetype", {{}, {}, {}, {}, {dashed}}},
      {"a layer in an undefined linetype", {{}, {}, {}, {{"梁", 6, "CENTER"}}, {}}},
      {"a layer defined twice", {{}, {}, {}, {{"Beams", 6}, {"BEAMS", 5}}, {}}},
      {"layer 0 defined again", {{}, {}, {}, {{"0", 6}}, {}}},
      {"a layer colour by layer", {{}, {}, {}, {{"梁", kColorByLayer}}, {}}},
      {"a layer colour by block", {{}, {}, {}, {{"梁", kColorByBlock}}, {}}},
      {"a linetype scale of 0", {{}, {}, {center_linetype()}, {}, {unscaled}}},
      {"a linetype defined twice", {{}, {}, {center_linetype(), center_linetype()}, {}, {}}},
  };
  const ScratchFolder folder("refused");
  for (const Case& c : cases) {
    EXPECT_THROW(write_dxf(c.drawing, folder.path() / "refused.dxf"), ComputeError) << c.why;
    // The cases share one path, so a file left by one would also fail those after it.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "refused.dxf")) << c.why;
  }
}

// Without entities there is no box to take the header's extents and the view from, yet the file
// must still pass the same checks of handles, header and audit.
TEST(WriteDxf, AnEmptyDrawingIsStillAFile) {
  const ScratchFolder folder("empty");
  write_dxf(Drawing{}, folder.path() / "empty.dxf");
  const QJsonObject summary = read_dxf_summary(folder.path() / "empty.dxf");
  ASSERT_FALSE(summary.isEmpty());
  testing::expect_clean(summary);
  EXPECT_TRUE(summary["entities"].toArray().isEmpty());
  EXPECT_TRUE(summary["ucs"].toArray().isEmpty());
}

TEST(Extents, CoverTextsByTheirGlyphBox) {
  Drawing d;
  Text t;
  t.text = "R12";  // three characters 2 high at width 0.5: 3 long
  t.position = {10, 20, 0};
  t.height = 2;
  t.width_factor = 0.5;
  t.horizontal = HorizontalAlignment::center;
  t.vertical = VerticalAlignment::top;
  t.rotation = std::atan(1.0) * 2;  // running north: the box lies east of the point
  d.entities.push_back(t);
  // Before rotation the box reaches 1.5 to each side of the point and 2 below it. A quarter turn
  // to the left makes below into east and along into north: x from 10 to 12, y from 20 - 1.5 to 20
  // + 1.5.
  const Extents box = extents(d);
  EXPECT_NEAR(box.min.x, 10, 1e-12);
  EXPECT_NEAR(box.max.x, 12, 1e-12);
  EXPECT_NEAR(box.min.y, 18.5, 1e-12);
  EXPECT_NEAR(box.max.y, 21.5, 1e-12);
  // The flag tells a drawing without entities from one whose box is a single point at the origin.
  EXPECT_TRUE(extents(Drawing{}).empty);
}

// Read in binary so that line ends stay as written; a file that cannot be opened gives an empty
// string.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WriteDxf, NeverLeavesAPartialFile) {
  const ScratchFolder folder("atomic");
  const std::filesystem::path path = folder.path() / "plan.dxf";
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the first write is tried.
  std::ofstream(path) << "the previous drawing";

  Drawing bad = sample_drawing();
  bad.entities.push_back(Line{{0, 0, 0}, {std::nan(""), 0, 0}, 1});
  EXPECT_THROW(write_dxf(bad, path), ComputeError);
  Drawing one_vertex;
  one_vertex.entities.push_back(LightweightPolyline{{{0, 0}}, 1});
  EXPECT_THROW(write_dxf(one_vertex, path), ComputeError);
  Drawing flat;
  flat.entities.push_back(Text{});
  // The entities are variants, so the text has to be taken out by type to change its height.
  std::get<Text>(flat.entities.back()).height = 0;
  EXPECT_THROW(write_dxf(flat, path), ComputeError);
  Drawing off_palette;
  off_palette.entities.push_back(Line{{0, 0, 0}, {1, 1, 0}, 257});
  EXPECT_THROW(write_dxf(off_palette, path), ComputeError);
  // One look after all four refusals is enough: had any of them opened the target before checking
  // the drawing, the old text would be gone.
  EXPECT_EQ(file_text(path), "the previous drawing");

  // Here the drawing is good and the place is not: the writer must report the missing folder, not
  // create it.
  EXPECT_THROW(write_dxf(sample_drawing(), folder.path() / "no such folder" / "plan.dxf"), Failure);

  write_dxf(sample_drawing(), path);
  // This holds only while the document depends on the drawing alone; a time stamp or random
  // identifier in it would make the two texts differ.
  EXPECT_EQ(file_text(path), dxf_document(sample_drawing()));
  // Covers the refused writes as well as the good one: no temporary file of any of them may remain
  // beside the target.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().filename(), "plan.dxf") << "left behind: " << entry.path();
}

}  // namespace
}  // namespace kelvarn::cad
