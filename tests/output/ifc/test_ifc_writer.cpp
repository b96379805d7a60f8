// The IFC writer: its STEP building blocks, the entities and relationships
// of the demo's ramp bridge read back by the test's own tokenizer, a golden
// copy of that file, the alignment's curve segments evaluated from the IFC
// formulas against the route engine, determinism and GlobalIds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "common/failure.h"
#include "output/ifc/ifc_writer.h"
#include "output/ifc/ramp_bridge.h"
#include "output/ifc/step_file.h"
#include "support/program_run.h"

namespace kelvarn::output::ifc {
namespace {

using testing::step::Entity;
using testing::step::File;
using testing::step::Value;
using Kind = testing::step::Value::Kind;

constexpr double kPi = 3.14159265358979323846;

// Every model test reads the file back from its text, so the assertions hold for what another
// program would load and not for the writer's internal state.
File written(const BridgeModel& model) { return testing::step::parse(ifc_text(model, "bridge.ifc")); }

// ---------------------------------------------------------------- STEP text

TEST(IfcStep, RealsReadBackToTheSameDouble) {
  // Each text must match exactly and also parse back to the same double.
  struct Case {
    double value;
    const char* text;
  };
  // STEP requires a decimal point in every real, even before an exponent, hence "3000." and
  // "1.E-05". Negative zero drops its sign and still passes the read-back, because -0.0 == 0.0.
  // The last two cases are the smallest subnormal and a value that needs all 17 digits.
  const Case cases[] = {
      {0.0, "0."},      {-0.0, "0."},          {1.0, "1."},           {-2.5, "-2.5"},
      {0.1, "0.1"},     {1e-5, "1.E-05"},      {1.5e300, "1.5E+300"}, {3000.0, "3000."},
      {5e-324, "5.E-324"}, {0.30000000000000004, "0.30000000000000004"},
  };
  for (const Case& c : cases) {
    const std::string text = step::real(c.value);
    EXPECT_EQ(text, c.text) << c.value;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
  }
  // STEP has no spelling for NaN or infinity, so the writer has to throw instead of printing text
  // that no reader accepts.
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) EXPECT_THROW(step::real(bad), ComputeError);
}

// Checks the encoding against fixed text, then decodes that text with the test's own parser, so
// that encoder and decoder cannot share one error unnoticed.
TEST(IfcStep, StringsEscapeAndDecodeBack) {
  struct Case {
    std::string utf8, step;
  };
  const Case cases[] = {
      {"ramp", "'ramp'"},
      {"it's", "'it''s'"},
      {"a\\b", "'a\\\\b'"},
      {"K1+200 桥", "'K1+200 \\X2\\6865\\X0\\'"},
      {"匝道桥", "'\\X2\\531D90536865\\X0\\'"},
      {"\xF0\x9F\x98\x80", "'\\X4\\0001F600\\X0\\'"},
      {"a\nb", "'a\\X2\\000A\\X0\\b'"},
      {"\xFF", "'\\X2\\FFFD\\X0\\'"},          // not UTF-8
      {"\xE6" " A", "'\\X2\\FFFD\\X0\\ A'"},  // a sequence cut short
      {"\xC0\xAF", "'\\X2\\FFFDFFFD\\X0\\'"},  // an overlong form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(step::string(c.utf8), c.step) << c.utf8;
    // A replaced byte cannot be recovered from FFFD, so those cases have no round trip to check.
    if (c.utf8.find('\xFF') != std::string::npos || c.step.find("FFFD") != std::string::npos) continue;
    testing::step::detail::Parser p(c.step);
    EXPECT_EQ(p.string(), c.utf8);
  }
}

TEST(IfcStep, TimeStampsAreUtcCalendarTime) {
  EXPECT_EQ(step::iso_time(0), "1970-01-01T00:00:00");
  // 951782400 is midnight of the leap day 2000-02-29, and 3661 s adds one hour, one minute and one
  // second. A century year is a leap year only when 400 divides it, so this date catches a
  // simplified rule.
  EXPECT_EQ(step::iso_time(951782400 + 3661), "2000-02-29T01:01:01");
  EXPECT_EQ(step::iso_time(1700000000), "2023-11-14T22:13:20");
  // Times before 1970 must round down to the previous day; plain integer division would truncate
  // towards zero.
  EXPECT_EQ(step::iso_time(-1), "1969-12-31T23:59:59");
  // 2^40 seconds lies more than 34000 years ahead, where the year no longer fits the four digits
  // of the format.
  EXPECT_THROW(step::iso_time(std::int64_t{1} << 40), ComputeError);
}

// ------------------------------------------------------- the written model

// The attribute counts of IFC4X3_ADD2 for every entity type the file may hold.
const std::map<std::string, std::size_t>& schema_attribute_counts() {
  // The counts include inherited attributes, and unset or derived ones still take a place. The
  // zero-based indices used with at() throughout the tests rely on these positions. A new entity
  // type in the writer's output needs an entry here, or HeaderUnitsAndContexts fails.
  static const std::map<std::string, std::size_t> counts{
      {"IFCPROJECT", 9}, {"IFCSITE", 14}, {"IFCBRIDGE", 10}, {"IFCBRIDGEPART", 11},
      {"IFCALIGNMENT", 8}, {"IFCALIGNMENTHORIZONTAL", 7}, {"IFCALIGNMENTVERTICAL", 7},
      {"IFCALIGNMENTSEGMENT", 8}, {"IFCALIGNMENTHORIZONTALSEGMENT", 9}, {"IFCALIGNMENTVERTICALSEGMENT", 9},
      {"IFCCURVESEGMENT", 5}, {"IFCCOMPOSITECURVE", 2}, {"IFCGRADIENTCURVE", 4}, {"IFCLINE", 2},
      {"IFCCIRCLE", 2}, {"IFCCLOTHOID", 2}, {"IFCPOLYNOMIALCURVE", 4}, {"IFCREFERENT", 8},
      {"IFCLINEARPLACEMENT", 3}, {"IFCAXIS2PLACEMENTLINEAR", 3}, {"IFCPOINTBYDISTANCEEXPRESSION", 5},
      {"IFCBEAM", 9}, {"IFCBEARING", 9}, {"IFCPROPERTYSINGLEVALUE", 4}, {"IFCPROPERTYSET", 5},
      {"IFCRELDEFINESBYPROPERTIES", 6}, {"IFCRELAGGREGATES", 6}, {"IFCRELNESTS", 6},
      {"IFCRELCONTAINEDINSPATIALSTRUCTURE", 6}, {"IFCRELREFERENCEDINSPATIALSTRUCTURE", 6},
      {"IFCLOCALPLACEMENT", 2}, {"IFCAXIS2PLACEMENT3D", 3}, {"IFCAXIS2PLACEMENT2D", 2},
      {"IFCCARTESIANPOINT", 1}, {"IFCDIRECTION", 1}, {"IFCVECTOR", 2}, {"IFCPOLYLINE", 1},
      {"IFCEXTRUDEDAREASOLID", 4}, {"IFCRECTANGLEPROFILEDEF", 5}, {"IFCSHAPEREPRESENTATION", 4},
      {"IFCPRODUCTDEFINITIONSHAPE", 3}, {"IFCGEOMETRICREPRESENTATIONCONTEXT", 6},
      {"IFCGEOMETRICREPRESENTATIONSUBCONTEXT", 10}, {"IFCSIUNIT", 4}, {"IFCUNITASSIGNMENT", 1},
      {"IFCCONVERSIONBASEDUNIT", 4}, {"IFCMEASUREWITHUNIT", 2}, {"IFCDIMENSIONALEXPONENTS", 7},
  };
  return counts;
}

// Throws instead of asserting because it has to return a reference; gtest reports the exception as
// a failure of the calling test. Callers keep the File in a named variable for as long as they use
// the result.
const Entity& only(const File& f, const std::string& type) {
  const auto all = f.of_type(type);
  if (all.size() != 1) throw std::runtime_error(std::to_string(all.size()) + " entities " + type);
  return *all.front();
}

// Collects references as a set, so comparisons ignore the order of the list.
std::set<int> ids_of(const Value& list) {
  std::set<int> out;
  for (const Value& v : list.items) out.insert(v.id);
  return out;
}

// The related objects of every relationship of a type with this relating one.
std::set<int> related(const File& f, const std::string& type, int relating) {
  std::set<int> out;
  // IFC puts the two sides in opposite order here: containment and reference list the related
  // objects at 4 and the structure at 5, while aggregation has the relating object at 4 and the
  // list at 5.
  const bool relating_last = type == "IFCRELCONTAINEDINSPATIALSTRUCTURE" || type == "IFCRELREFERENCEDINSPATIALSTRUCTURE";
  for (const Entity* r : f.of_type(type)) {
    if (r->at(relating_last ? 5 : 4).id != relating) continue;
    // The results are merged, so it does not matter whether the writer uses one relationship or
    // several for the same relating object.
    for (const int id : ids_of(r->at(relating_last ? 4 : 5))) out.insert(id);
  }
  return out;
}

std::string enum_at(const Entity& e, std::size_t i) { return e.at(i).text; }

TEST(IfcModel, HeaderUnitsAndContexts) {
  const File f = written(testing::ramp_bridge());
  ASSERT_GE(f.header.size(), 3u);
  EXPECT_EQ(f.header[0], "FILE_DESCRIPTION(('ViewDefinition [Alignment-basedReferenceView]'),'2;1');");
  // The time is 1700000000 s in calendar form, a fixed value of the test model. A clock reading
  // here would break both the golden copy and the determinism test.
  EXPECT_EQ(f.header[1], "FILE_NAME('bridge.ifc','2023-11-14T22:13:20',(''),(''),'Kelvarn IFC writer','Kelvarn','');");
  EXPECT_EQ(f.header[2], "FILE_SCHEMA(('IFC4X3_ADD2'));");

  for (const auto& [id, e] : f.entities) {
    const auto it = schema_attribute_counts().find(e.type);
    // An unknown type has to stop the test, since the iterator is dereferenced on the next line.
    ASSERT_NE(it, schema_attribute_counts().end()) << e.type;
    EXPECT_EQ(e.args.size(), it->second) << e.type << " #" << id;
  }
  const Entity& project = only(f, "IFCPROJECT");
  // Attribute 8 of the project is its unit assignment; attribute 7, used below, lists the
  // representation contexts.
  const Entity& units = f.get(project.at(8));
  std::set<std::string> assigned;
  for (const Value& u : units.at(0).items) {
    const Entity& unit = f.get(u);
    ASSERT_EQ(unit.type, "IFCSIUNIT");
    // The dimensions of an SI unit follow from its name, so the schema has them written as
    // derived, not as a value or as unset.
    EXPECT_EQ(unit.at(0).kind, Kind::derived);
    // Joining unit type and name in a set makes the comparison independent of order and shows that
    // no further unit is assigned.
    assigned.insert(enum_at(unit, 1) + " " + enum_at(unit, 3));
  }
  EXPECT_EQ(assigned, (std::set<std::string>{"LENGTHUNIT METRE", "PLANEANGLEUNIT RADIAN"}));

  ASSERT_EQ(project.at(7).items.size(), 1u);
  const Entity& context = f.get(project.at(7).items[0]);
  EXPECT_EQ(context.at(1).text, "Model");
  EXPECT_EQ(context.at(2).text, "3");
  std::set<std::string> subs;
  for (const Entity* s : f.of_type("IFCGEOMETRICREPRESENTATIONSUBCONTEXT")) {
    // A subcontext takes its dimension and precision from its parent, so this link must lead to
    // the single model context.
    EXPECT_EQ(s->at(6).id, context.id);
    EXPECT_EQ(s->at(8).text, "MODEL_VIEW");
    subs.insert(s->at(0).text);
  }
  EXPECT_EQ(subs, (std::set<std::string>{"Axis", "FootPrint", "Body"}));
}

// Coordinates stay in the source's unit, and the file tells the reader the factor to metres.
TEST(IfcModel, FeetAreConversionBasedUnits) {
  struct Case {
    alignment::landxml::LinearUnit unit;
    const char* name;
    double metres;
  };
  // The two feet differ by only 2 parts per million, but at a coordinate of 1,000,000 ft that is
  // about 0.6 m, so the writer must not treat them as one unit.
  for (const Case& c : {Case{alignment::landxml::LinearUnit::foot, "FOOT", 0.3048},
                        Case{alignment::landxml::LinearUnit::us_survey_foot, "US SURVEY FOOT", 1200.0 / 3937.0}}) {
    BridgeModel model = testing::ramp_bridge();
    model.alignment.unit = c.unit;
    const File f = written(model);
    const Entity& units = f.get(only(f, "IFCPROJECT").at(8));
    // The units come in no assumed order, so the length unit is searched for by its type.
    const Entity* length = nullptr;
    for (const Value& u : units.at(0).items)
      if (f.get(u).at(1).text == "LENGTHUNIT") length = &f.get(u);
    ASSERT_NE(length, nullptr);
    ASSERT_EQ(length->type, "IFCCONVERSIONBASEDUNIT");
    EXPECT_EQ(length->at(2).text, c.name);
    const Entity& dims = f.get(length->at(0));
    // The first dimensional exponent is that of length, which is 1 for a foot.
    EXPECT_EQ(dims.at(0).text, "1");
    const Entity& factor = f.get(length->at(3));
    EXPECT_EQ(factor.at(0).text, "IFCLENGTHMEASURE");
    // Exact comparison is right here, because reals are written with enough digits to read back as
    // the same double.
    EXPECT_EQ(factor.at(0).number(), c.metres);
    const Entity& metre = f.get(factor.at(1));
    EXPECT_EQ(metre.at(3).text, "METRE");
  }
}

TEST(IfcModel, SpatialStructureAndRelationships) {
  const BridgeModel model = testing::ramp_bridge();
  const File f = written(model);
  const Entity& project = only(f, "IFCPROJECT");
  const Entity& site = only(f, "IFCSITE");
  const Entity& bridge = only(f, "IFCBRIDGE");
  const Entity& align = only(f, "IFCALIGNMENT");
  EXPECT_EQ(enum_at(bridge, 9), "GIRDER");
  EXPECT_EQ(related(f, "IFCRELAGGREGATES", project.id), (std::set<int>{site.id, align.id}));
  EXPECT_EQ(related(f, "IFCRELAGGREGATES", site.id), (std::set<int>{bridge.id}));
  // The alignment is referenced in the bridge, not contained in it.
  EXPECT_EQ(related(f, "IFCRELREFERENCEDINSPATIALSTRUCTURE", bridge.id), (std::set<int>{align.id}));
  for (const Entity* r : f.of_type("IFCRELCONTAINEDINSPATIALSTRUCTURE"))
    EXPECT_EQ(ids_of(r->at(4)).count(align.id), 0u);

  // Parts: per deck one SUPERSTRUCTURE and its distinct pier lines, the
  // first and last ABUTMENT, each LATERAL, all aggregated into the bridge.
  const std::set<int> parts = related(f, "IFCRELAGGREGATES", bridge.id);
  // One superstructure per deck plus one part for each of its pier lines.
  std::size_t expected_parts = 0;
  for (const Deck& d : model.decks) expected_parts += 1 + d.piers.size();
  ASSERT_EQ(parts.size(), expected_parts);
  // parts is a std::set, so the loop visits ascending entity ids. Kept as a vector, the kinds
  // therefore also pin the order in which the parts were numbered.
  std::vector<std::string> kinds;
  for (const int id : parts) {
    const Entity& part = f.get(id);
    ASSERT_EQ(part.type, "IFCBRIDGEPART");
    EXPECT_EQ(enum_at(part, 9), "LATERAL");
    EXPECT_EQ(part.at(6).kind, Kind::unset) << "a part without geometry";
    kinds.push_back(enum_at(part, 10));
  }
  ASSERT_EQ(model.decks.size(), 1u);
  const std::size_t piers = model.decks[0].piers.size();
  ASSERT_GE(piers, 3u);
  // The inner pier lines start at k = 2 because the first and last lines are abutments. Four lines
  // give ABUTMENT, PIER, PIER, ABUTMENT after the superstructure.
  std::vector<std::string> expected{"SUPERSTRUCTURE", "ABUTMENT"};
  for (std::size_t k = 2; k < piers; ++k) expected.push_back("PIER");
  expected.push_back("ABUTMENT");
  EXPECT_EQ(kinds, expected);  // in the order they were written

  // Every real girder is a GIRDER_SEGMENT contained in its deck's part.
  const auto beams = f.of_type("IFCBEAM");
  EXPECT_EQ(beams.size(), model.decks[0].girders.size());
  // The smallest id is the superstructure, by the order just compared.
  const int deck_part = *parts.begin();
  std::set<int> beam_ids;
  for (const Entity* b : beams) {
    EXPECT_EQ(enum_at(*b, 8), "GIRDER_SEGMENT");
    beam_ids.insert(b->id);
  }
  std::set<int> contained = related(f, "IFCRELCONTAINEDINSPATIALSTRUCTURE", deck_part);
  // Bearings may sit in the same part. Removing them must leave exactly the beams, and erasing an
  // id that is not in the set does nothing.
  for (const Entity* b : f.of_type("IFCBEARING")) contained.erase(b->id);
  EXPECT_EQ(contained, beam_ids);
  EXPECT_EQ(f.of_type("IFCBEARING").size(), model.bearings.size());
}

// The ordered items the relating object nests (IfcRelNests keeps order).
std::vector<const Entity*> nested(const File& f, int relating, const std::string& type) {
  // The alignment nests layouts as well as referents, so the items are filtered by type while
  // their order in the list is kept.
  std::vector<const Entity*> out;
  for (const Entity* r : f.of_type("IFCRELNESTS")) {
    if (r->at(4).id != relating) continue;
    for (const Value& v : r->at(5).items)
      if (f.get(v).type == type) out.push_back(&f.get(v));
  }
  return out;
}

TEST(IfcModel, LayoutsAreClosedByZeroLengthSegments) {
  const BridgeModel model = testing::ramp_bridge(true);
  const File f = written(model);
  const Entity& align = only(f, "IFCALIGNMENT");
  const auto horizontal = nested(f, align.id, "IFCALIGNMENTHORIZONTAL");
  const auto vertical = nested(f, align.id, "IFCALIGNMENTVERTICAL");
  ASSERT_EQ(horizontal.size(), 1u);
  ASSERT_EQ(vertical.size(), 1u);

  const auto h = nested(f, horizontal[0]->id, "IFCALIGNMENTSEGMENT");
  // One segment per route element, plus the closing one of length zero.
  ASSERT_EQ(h.size(), model.alignment.elements.size() + 1);
  for (std::size_t i = 0; i < h.size(); ++i) {
    const Entity& d = f.get(h[i]->at(7));
    ASSERT_EQ(d.type, "IFCALIGNMENTHORIZONTALSEGMENT");
    if (i + 1 < h.size()) {
      // Segment i must describe element i, so this also checks the order of the nesting.
      const auto& e = model.alignment.elements[i];
      EXPECT_EQ(d.at(6).number(), e.length);
      // IFC radius = -Kelvarn radius; 0 for a straight.
      EXPECT_EQ(d.at(4).number(), e.radius_start.is_infinite() ? 0.0 : -e.radius_start.value());
      // Both radii change sign because the two systems count turns in opposite directions. An
      // infinite radius, the straight end of a spiral, is written as 0, which is how IFC marks it.
      EXPECT_EQ(d.at(5).number(), e.radius_end.is_infinite() ? 0.0 : -e.radius_end.value());
      const char* kind = e.kind == alignment::landxml::ElementType::line    ? "LINE"
                         : e.kind == alignment::landxml::ElementType::curve ? "CIRCULARARC"
                                                                             : "CLOTHOID";
      EXPECT_EQ(d.at(8).text, kind) << i;
    } else {
      EXPECT_EQ(d.at(6).number(), 0.0);
      EXPECT_EQ(d.at(8).text, "LINE");
      const Entity& p = f.get(d.at(2));
      // The coordinates are swapped: the route's y is east and becomes the IFC x, and its x is
      // north. The closing segment starts where the last element ends.
      EXPECT_NEAR(p.at(0).items[0].number(), model.alignment.elements.back().end.y, 1e-9);
      EXPECT_NEAR(p.at(0).items[1].number(), model.alignment.elements.back().end.x, 1e-9);
    }
  }
  const auto v = nested(f, vertical[0]->id, "IFCALIGNMENTSEGMENT");
  // The vertical layout follows the same rule as the horizontal one: a segment per profile entry
  // and a closing one.
  ASSERT_EQ(v.size(), model.profile.size() + 1);
  const Entity& sag = f.get(v[1]->at(7));
  EXPECT_EQ(sag.at(8).text, "PARABOLICARC");
  // The radius is the length over the change of gradient: 200 m from 2 % to 3.5 % gives 200 /
  // 0.015, about 13333 m.
  EXPECT_NEAR(sag.at(7).number(), 200 / 0.015, 1e-6);  // positive: a sag
  const Entity& last = f.get(v.back()->at(7));
  EXPECT_EQ(last.at(3).number(), 0.0);
  // The vertical layout counts distance along the alignment, not stations, so the start station is
  // subtracted.
  EXPECT_NEAR(last.at(2).number(), model.alignment.elements.back().sta_start + model.alignment.elements.back().length -
                                       model.alignment.start_station, 1e-9);

  // Each composite curve: exactly one DISCONTINUOUS segment, the last, of length 0.
  for (const std::string type : {"IFCCOMPOSITECURVE", "IFCGRADIENTCURVE"}) {
    const Entity& curve = only(f, type);
    const auto& segments = curve.at(0).items;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const Entity& s = f.get(segments[i]);
      EXPECT_EQ(s.at(0).text == "DISCONTINUOUS", i + 1 == segments.size()) << type << " " << i;
      // Start and length may each be a length or a parameter in IFC, so the value has to carry its
      // type name; without it a reader could not tell which is meant.
      EXPECT_EQ(s.at(2).text, "IFCLENGTHMEASURE");
      EXPECT_EQ(s.at(3).text, "IFCLENGTHMEASURE");
    }
    EXPECT_EQ(f.get(segments.back()).at(3).number(), 0.0);
  }
  // With a profile: FootPrint is the plan curve, Axis the gradient curve.
  const Entity& shape = f.get(align.at(6));
  // Maps each representation's identifier to its type and the type of its first item.
  std::map<std::string, std::string> reps;
  for (const Value& r : shape.at(2).items)
    reps[f.get(r).at(1).text] = f.get(r).at(2).text + " " + f.get(f.get(r).at(3).items.at(0)).type;
  EXPECT_EQ(reps, (std::map<std::string, std::string>{{"FootPrint", "Curve2D IFCCOMPOSITECURVE"},
                                                      {"Axis", "Curve3D IFCGRADIENTCURVE"}}));
}

TEST(IfcModel, ReferentsAtTheStartAndEachBrokenChain) {
  // Every station 1000 on: distances along stay what they were.
  BridgeModel model = testing::ramp_bridge();
  // The start station and the elements' stations must move together. Moving only one of them would
  // change the distances along as well.
  model.alignment.start_station += 1000;
  for (auto& e : model.alignment.elements) e.sta_start += 1000;
  model.alignment.equations = {{1300, 1300, 1310, 0}};
  const File f = written(model);
  const Entity& align = only(f, "IFCALIGNMENT");
  const auto referents = nested(f, align.id, "IFCREFERENT");
  ASSERT_EQ(referents.size(), 2u);
  struct Expect {
    double along, station;
    std::optional<double> incoming;
  };
  const double s0 = model.alignment.start_station;
  // The broken chain at 1300 lies 300 from the start at 1000. The station ahead of it is 1310 and
  // the one behind is 1300. The alignment's start has nothing behind it and so no incoming
  // station.
  const Expect expected[] = {{0, s0, std::nullopt}, {300, 1310, 1300}};
  for (std::size_t i = 0; i < 2; ++i) {
    const Entity& r = *referents[i];
    EXPECT_EQ(r.at(7).text, "STATION");
    const Entity& placement = f.get(r.at(5));
    ASSERT_EQ(placement.type, "IFCLINEARPLACEMENT");
    // The path runs from the linear placement through its relative placement to that placement's
    // location, which is given as a distance along a curve.
    const Entity& point = f.get(f.get(placement.at(1)).at(0));
    ASSERT_EQ(point.type, "IFCPOINTBYDISTANCEEXPRESSION");
    EXPECT_EQ(point.at(0).text, "IFCLENGTHMEASURE");
    EXPECT_EQ(point.at(0).number(), expected[i].along);
    EXPECT_EQ(f.get(point.at(4)).type, "IFCCOMPOSITECURVE");
    std::map<std::string, double> pset;
    for (const Entity* rel : f.of_type("IFCRELDEFINESBYPROPERTIES")) {
      if (!ids_of(rel->at(4)).count(r.id)) continue;
      const Entity& set = f.get(rel->at(5));
      EXPECT_EQ(set.at(2).text, "Pset_Stationing");
      for (const Value& p : set.at(4).items) pset[f.get(p).at(0).text] = f.get(p).at(2).number();
    }
    // Comparing the whole map also proves that IncomingStation is absent at the start, not merely
    // unchecked.
    std::map<std::string, double> want{{"Station", expected[i].station}};
    if (expected[i].incoming) want["IncomingStation"] = *expected[i].incoming;
    EXPECT_EQ(pset, want) << i;
  }
}

TEST(IfcModel, GirdersArePlacedAtTheirStartsInIfcAxes) {
  const BridgeModel model = testing::ramp_bridge();
  const File f = written(model);
  // Beams are found by name, so the test does not depend on the order in which they were written.
  std::map<std::string, const Entity*> beams;
  for (const Entity* b : f.of_type("IFCBEAM")) beams[b->at(2).text] = b;
  for (const Girder& g : model.decks[0].girders) {
    const std::string name = model.decks[0].name + " " + g.span + "-" + std::to_string(g.number);
    ASSERT_TRUE(beams.count(name)) << name;
    const Entity& placement = f.get(beams[name]->at(5));
    // Relative to the deck part, which lies at the origin of the bridge and the site.
    for (const Entity* p = &f.get(placement.at(0));; p = &f.get(p->at(0))) {
      const Entity& axes = f.get(p->at(1));
      for (const Value& c : f.get(axes.at(0)).at(0).items) EXPECT_EQ(c.number(), 0.0);
      if (p->at(0).kind == Kind::unset) break;
    }
    const Entity& axes = f.get(placement.at(1));
    const auto& c = f.get(axes.at(0)).at(0).items;
    EXPECT_EQ(c[0].number(), g.start.y) << name << ": x is east";
    EXPECT_EQ(c[1].number(), g.start.x) << name << ": y is north";
    // A girder without a known bearing top is placed at height 0.
    EXPECT_EQ(c[2].number(), g.bearing_top.value_or(0)) << name;
    const auto& x = f.get(axes.at(2)).at(0).items;
    // The direction is the plan direction from start to end as a unit vector, again with east
    // first.
    const double len = std::hypot(g.end.x - g.start.x, g.end.y - g.start.y);
    EXPECT_NEAR(x[0].number(), (g.end.y - g.start.y) / len, 1e-15) << name;
    EXPECT_NEAR(x[1].number(), (g.end.x - g.start.x) / len, 1e-15) << name;

    std::map<std::string, std::string> props;
    for (const Entity* rel : f.of_type("IFCRELDEFINESBYPROPERTIES")) {
      if (!ids_of(rel->at(4)).count(beams[name]->id)) continue;
      const Entity& set = f.get(rel->at(5));
      EXPECT_EQ(set.at(2).text, "Kelvarn_Girder");
      for (const Value& p : set.at(4).items) {
        const Entity& prop = f.get(p);
        // Records the measure type of each value and, where the property names its own unit, that
        // unit's name. StartAngle must carry DEGREE, because the project's plane angle unit is the
        // radian.
        props[prop.at(0).text] = prop.at(2).text + (prop.at(3).kind == Kind::ref ? "@" + f.get(prop.at(3)).at(2).text : "");
      }
    }
    EXPECT_EQ(props["Span"], "IFCLABEL");
    EXPECT_EQ(props["StartAngle"], "IFCPLANEANGLEMEASURE@DEGREE");
    EXPECT_EQ(props.count("SlopeLength"), g.slope_length ? 1u : 0u);
    // Without a slope length a girder has six properties; with one it has eight. The exact count
    // catches properties that the checks above do not name.
    EXPECT_EQ(props.size(), g.slope_length ? 8u : 6u);
  }
}

// ------------------------------------------------- the alignment's geometry

// A frame on a parent curve: point and tangent direction (radians from x).
struct Frame {
  double x = 0, y = 0, angle = 0;
};

double angle_of(const File& f, const Value& direction) {
  // An omitted direction means the x axis in IFC, thus angle 0.
  if (direction.kind == Kind::unset) return 0;
  const auto& r = f.get(direction).at(0).items;
  return std::atan2(r[1].number(), r[0].number());
}

// Works for both the placement of a parent curve and that of a curve segment, since each has its
// location at 0 and its x direction at 1.
Frame placement_2d(const File& f, const Entity& p) {
  const auto& c = f.get(p.at(0)).at(0).items;
  return {c[0].number(), c[1].number(), angle_of(f, p.at(1))};
}

// int_0^s (cos, sin) of theta(t) = t^2 / (2 A |A|), Simpson's rule on steps of 2 cm.
std::pair<double, double> clothoid_point(double a, double s) {
  // Simpson's rule needs an even number of steps, hence the factor 2. For s = 0.05 this gives 4
  // steps of 1.25 cm. The minimum of 1 keeps n above zero at s = 0, where the result is the
  // origin.
  const int n = 2 * std::max(1, static_cast<int>(std::ceil(std::abs(s) / 0.04)));
  // A negative s makes h negative, so the same loop integrates backwards along the spiral.
  const double h = s / n;
  double cx = 0, cy = 0;
  for (int i = 0; i <= n; ++i) {
    // a * |a| keeps the sign of the clothoid constant, so a negative one turns clockwise. With a =
    // 100 and s = 50 the angle is 2500 / 20000 = 0.125 rad.
    const double t = i * h, th = t * t / (2 * a * std::abs(a));
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    cx += w * std::cos(th);
    cy += w * std::sin(th);
  }
  return {cx * h / 3, cy * h / 3};
}

// The frame of the parent curve at its own length s, tangent in the sense given.
Frame parent_frame(const File& f, const Entity& curve, double s, double sense) {
  Frame out;
  if (curve.type == "IFCLINE") {
    const auto& p = f.get(curve.at(0)).at(0).items;
    // Only the direction of the line's vector is used; s is a true length, whatever the vector's
    // magnitude.
    const double a = angle_of(f, f.get(curve.at(1)).at(0));
    out = {p[0].number() + s * std::cos(a), p[1].number() + s * std::sin(a), a};
  } else if (curve.type == "IFCCIRCLE") {
    const Frame c = placement_2d(f, f.get(curve.at(0)));
    // An arc length s turns through s / r. A negative s runs clockwise, and the tangent is a
    // quarter turn ahead of the radius.
    const double r = curve.at(1).number(), phi = c.angle + s / r;
    out = {c.x + r * std::cos(phi), c.y + r * std::sin(phi), phi + kPi / 2};
  } else if (curve.type == "IFCCLOTHOID") {
    const Frame c = placement_2d(f, f.get(curve.at(0)));
    const double a = curve.at(1).number();
    const auto [x, y] = clothoid_point(a, s);
    // The spiral is computed at the origin, then rotated and moved by its placement.
    out = {c.x + x * std::cos(c.angle) - y * std::sin(c.angle), c.y + x * std::sin(c.angle) + y * std::cos(c.angle),
           c.angle + s * s / (2 * a * std::abs(a))};
  } else if (curve.type == "IFCPOLYNOMIALCURVE") {
    const auto poly = [&](const Value& coefficients, double t, int derivative) {
      double v = 0;
      for (std::size_t i = 0; i < coefficients.items.size(); ++i) {
        const double c = coefficients.items[i].number();
        // The constant term is left out of the derivative explicitly: at t = 0 it would be 0 times
        // pow(0, -1), which is NaN and not 0.
        v += derivative ? (i ? c * static_cast<double>(i) * std::pow(t, static_cast<double>(i) - 1) : 0)
                        : c * std::pow(t, static_cast<double>(i));
      }
      return v;
    };
    // Here s is the polynomial's parameter and not an arc length; the tangent comes from the
    // derivatives of both coordinates.
    out = {poly(curve.at(1), s, 0), poly(curve.at(2), s, 0), std::atan2(poly(curve.at(2), s, 1), poly(curve.at(1), s, 1))};
  } else {
    throw std::runtime_error("no parent curve " + curve.type);
  }
  // Running backwards leaves the point where it is and only turns the tangent by half a circle.
  if (sense < 0) out.angle += kPi;
  return out;
}

// The point of a curve segment at distance u from its start (horizontal
// distance in a gradient curve): the parent's frame at SegmentStart mapped
// onto the segment's placement.
Frame segment_point(const File& f, const Entity& segment, double u, bool gradient) {
  const Frame at = placement_2d(f, f.get(segment.at(1)));
  const double start = segment.at(2).number(), length = segment.at(3).number();
  // A negative segment length means that the parent curve is traversed backwards from
  // SegmentStart.
  const double sense = length < 0 ? -1 : 1;
  const Entity& parent = f.get(segment.at(4));
  double s = start + sense * u;
  // On a sloping line a horizontal distance u covers u / cos(slope) of its length: at 2 %, 100 m
  // horizontally is about 100.02 m along the line. The polynomial takes the horizontal distance
  // itself as its parameter.
  if (gradient && parent.type == "IFCLINE") s = start + u / std::cos(angle_of(f, f.get(parent.at(1)).at(0)));
  const Frame f0 = parent_frame(f, parent, start, sense), f1 = parent_frame(f, parent, s, sense);
  // The offset from the segment's start is turned by -f0.angle, so the starting tangent becomes
  // the local x axis. For a backward segment the half turn in f0.angle does the same for the
  // reversed direction.
  const double dx = f1.x - f0.x, dy = f1.y - f0.y, c0 = std::cos(-f0.angle), s0 = std::sin(-f0.angle);
  const double lx = dx * c0 - dy * s0, ly = dx * s0 + dy * c0;
  // At u = 0 the offset and the turn vanish, so the result is the segment's own placement.
  return {at.x + lx * std::cos(at.angle) - ly * std::sin(at.angle),
          at.y + lx * std::sin(at.angle) + ly * std::cos(at.angle), at.angle + f1.angle - f0.angle};
}

double reduced(double a) {
  // fmod keeps the sign of its argument, so negative angles are lifted by a full turn.
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

const Entity& representation_curve(const File& f, const std::string& identifier) {
  const Entity& shape = f.get(only(f, "IFCALIGNMENT").at(6));
  for (const Value& r : shape.at(2).items)
    if (f.get(r).at(1).text == identifier) return f.get(f.get(r).at(3).items.at(0));
  throw std::runtime_error("no representation " + identifier);
}

TEST(IfcGeometry, CompositeCurveLiesOnTheRoute) {
  const alignment::InterchangeRoute route = testing::ramp_route();
  // Without a profile the plan curve is the Axis itself; with one it moves to FootPrint, because
  // Axis then holds the gradient curve. Its geometry must be the same in both.
  for (const bool with_profile : {false, true}) {
    const File f = written(testing::ramp_bridge(with_profile));
    const Entity& curve = representation_curve(f, with_profile ? "FootPrint" : "Axis");
    ASSERT_EQ(curve.type, "IFCCOMPOSITECURVE");
    double along = 0;
    double worst = 0;
    for (const Value& v : curve.at(0).items) {
      const Entity& segment = f.get(v);
      const double length = std::abs(segment.at(3).number());
      const std::string parent = f.get(segment.at(4)).type;
      // min() makes the last step land exactly on the length, which lets the loop end on an exact
      // comparison. A length of 6 is checked at 0, 2.5, 5 and 6, and the closing segment once at
      // 0. Joints are thus checked from both sides.
      for (double u = 0;; u = std::min(length, u + 2.5)) {
        const Frame p = segment_point(f, segment, u, false);
        const alignment::RoutePoint q = route.at(route.start_station() + along + u);
        // The route's y is compared with x and its x with y, since the route has north first.
        const double miss = std::hypot(p.x - q.y, p.y - q.x);
        worst = std::max(worst, miss);
        EXPECT_LT(miss, 1e-6) << parent << " at " << along + u;
        // Bearings run clockwise from north and IFC angles counterclockwise from east, so the
        // angle is pi/2 minus the bearing. remainder() takes the difference to the nearest full
        // turn, so 0 and 2 pi count as equal.
        const double turn = std::remainder(p.angle - reduced(kPi / 2 - q.bearing), 2 * kPi);
        EXPECT_LT(std::abs(turn), 1e-9) << parent << " at " << along + u;
        if (u == length) break;
      }
      along += length;
    }
    // The segments together must cover the whole route, otherwise a curve that stops early would
    // pass the checks above.
    EXPECT_NEAR(along, route.end_station() - route.start_station(), 1e-9);
    // Stores the largest miss in the test report, where a slow loss of accuracy is visible before
    // it reaches the tolerance.
    RecordProperty(with_profile ? "worst_miss_footprint_m" : "worst_miss_axis_m", ::testing::PrintToString(worst));
  }
}

TEST(IfcGeometry, GradientCurveFollowsTheProfile) {
  const alignment::InterchangeRoute route = testing::ramp_route();
  const File f = written(testing::ramp_bridge(true));
  const Entity& curve = representation_curve(f, "Axis");
  ASSERT_EQ(curve.type, "IFCGRADIENTCURVE");
  EXPECT_EQ(f.get(curve.at(2)).type, "IFCCOMPOSITECURVE");
  // The profile by hand: +2 % from 10 m, a sag from 14 m to +3.5 % over 200-400, then +3.5 % from 19.5 m.
  const auto height = [](double d) {
    if (d <= 200) return 10 + 0.02 * d;
    // The quadratic factor is the change of gradient over twice the length, 0.015 / 400. At 400 m
    // it gives 14 + 4 + 1.5 = 19.5, which joins the last grade.
    if (d <= 400) return 14 + 0.02 * (d - 200) + 0.015 / 400 * (d - 200) * (d - 200);
    return 19.5 + 0.035 * (d - 400);
  };
  double checked = 0;
  for (const Value& v : curve.at(0).items) {
    const Entity& segment = f.get(v);
    const double length = segment.at(3).number();
    for (double u = 0;; u = std::min(length, u + 5)) {
      // In a gradient curve x is the distance along the plan curve and y the height.
      const Frame p = segment_point(f, segment, u, true);
      EXPECT_NEAR(p.y, height(p.x), 1e-9) << "at " << p.x;
      checked = std::max(checked, p.x);
      if (u == length) break;
    }
  }
  // The farthest distance reached must be the end of the route, so the profile is not cut short.
  EXPECT_NEAR(checked, route.end_station() - route.start_station(), 1e-9);
}

// ------------------------------------------------- golden file, determinism

TEST(IfcFile, GoldenCopyOfTheRampBridge) {
  const std::string path = std::string(KELVARN_SOURCE_DIR) + "/tests/data/ifc/ramp_bridge.ifc";
  const std::string text = ifc_text(testing::ramp_bridge(), "ramp_bridge.ifc");
  // With the variable set, the file is rewritten before it is read, so this run compares the
  // output with itself and passes. Binary mode keeps the line ends as the writer made them.
  if (std::getenv("KELVARN_UPDATE_IFC_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
  const std::string golden = testing::slurp(path);
  ASSERT_FALSE(golden.empty()) << "no " << path << " (KELVARN_UPDATE_IFC_GOLDEN=1 writes it)";
  if (text == golden) return;
  const auto a = testing::lines_of(text), b = testing::lines_of(golden);
  // Stops at the first differing line instead of printing two whole files. The shorter text is
  // padded with "<end>", so missing or extra lines are reported too.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "<end>", y = i < b.size() ? b[i] : "<end>";
    ASSERT_EQ(x, y) << "line " << i + 1;
  }
}

bool valid_global_id(const std::string& id) {
  static const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  // A GlobalId packs 128 bits into 22 characters of 6 bits, which is 132. The first character
  // therefore carries only 2 bits and must be 0 to 3.
  return id.size() == 22 && id[0] >= '0' && id[0] <= '3' && id.find_first_not_of(alphabet) == std::string::npos;
}

// GlobalIds by their keys: the first argument of every rooted entity,
// together with the entity's name where it has one.
std::map<std::string, std::string> global_ids(const File& f) {
  std::map<std::string, std::string> out;
  for (const auto& [id, e] : f.entities) {
    // Rooted entities are recognised by their form, a string of 22 characters as first argument,
    // so no list of types is needed here.
    if (e.args.empty() || e.at(0).kind != Kind::string || e.at(0).text.size() != 22) continue;
    const std::string name = e.args.size() > 2 && e.at(2).kind == Kind::string ? e.at(2).text : "";
    out[e.at(0).text] = e.type + " " + name;
  }
  return out;
}

TEST(IfcFile, DeterministicWithStableValidUniqueGlobalIds) {
  const BridgeModel model = testing::ramp_bridge(true);
  const std::string a = ifc_text(model, "bridge.ifc");
  // The second model is built from scratch, so nothing such as an address or a counter kept from
  // the first run may reach the text.
  EXPECT_EQ(a, ifc_text(testing::ramp_bridge(true), "bridge.ifc"));

  const File f = testing::step::parse(a);
  std::size_t rooted = 0;
  std::set<std::string> seen;
  for (const auto& [id, e] : f.entities) {
    // The prefix covers all relationship types; the remaining rooted types are listed by name.
    const bool root = e.type.rfind("IFCREL", 0) == 0 || e.type == "IFCPROPERTYSET" || e.type == "IFCPROJECT" ||
                      e.type == "IFCSITE" || e.type == "IFCBRIDGE" || e.type == "IFCBRIDGEPART" ||
                      e.type == "IFCALIGNMENT" || e.type == "IFCALIGNMENTHORIZONTAL" ||
                      e.type == "IFCALIGNMENTVERTICAL" || e.type == "IFCALIGNMENTSEGMENT" || e.type == "IFCREFERENT" ||
                      e.type == "IFCBEAM" || e.type == "IFCBEARING";
    if (!root) continue;
    ++rooted;
    ASSERT_EQ(e.at(0).kind, Kind::string) << e.type;
    EXPECT_TRUE(valid_global_id(e.at(0).text)) << e.at(0).text;
    // insert() reports false in second when the id was seen before, so one id on two entities
    // fails here.
    EXPECT_TRUE(seen.insert(e.at(0).text).second) << "twice: " << e.at(0).text;
  }
  // Guards against the loop passing because it recognised no entities.
  EXPECT_GT(rooted, 100u);

  // An edit elsewhere keeps the ids: another girder's length, the time
  // stamp, one girder less.  Another source key changes them all.
  BridgeModel edited = model;
  edited.decks[0].girders[0].length += 0.01;
  edited.timestamp += 3600;
  const std::string removed = edited.decks[0].girders.back().span + "-" + std::to_string(edited.decks[0].girders.back().number);
  edited.decks[0].girders.pop_back();
  const auto before = global_ids(f), after = global_ids(written(edited));
  std::size_t kept = 0;
  for (const auto& [id, what] : before) {
    if (what == "IFCBEAM " + removed) {
      EXPECT_EQ(after.count(id), 0u);
      continue;
    }
    // Only the id has to survive. A relationship whose list lost the removed girder counts as kept
    // as long as its own id is the same.
    if (after.count(id)) ++kept;
  }
  // All but the removed girder and its property set and relation.
  EXPECT_EQ(kept, before.size() - 3);
  // The source key enters every GlobalId, so models from two sources never share one even where
  // their contents agree.
  edited.source_key = "other.txt";
  for (const auto& [id, what] : global_ids(written(edited))) EXPECT_EQ(before.count(id), 0u) << what;
}

TEST(IfcFile, RefusesWhatCannotBeWritten) {
  // Each case starts from a fresh, valid model, so the single edit is the sole reason for the
  // exception.
  const auto fails = [](const std::function<void(BridgeModel&)>& edit) {
    BridgeModel model = testing::ramp_bridge();
    edit(model);
    EXPECT_THROW(ifc_text(model, "bridge.ifc"), ComputeError);
  };
  // With no elements there is no curve to which the alignment could refer.
  fails([](BridgeModel& m) { m.alignment.elements.clear(); });
  fails([](BridgeModel& m) { m.decks[0].girders[0].length = std::nan(""); });
  // With its start and end at the same point a girder has no direction for its placement axis.
  fails([](BridgeModel& m) { m.decks[0].girders[0].end = m.decks[0].girders[0].start; });
  fails([](BridgeModel& m) { m.decks[0].girders.push_back(m.decks[0].girders[0]); });  // one key twice
  fails([](BridgeModel& m) { m.bearings[0].deck = "R"; });
  fails([](BridgeModel& m) { m.alignment.elements[0].bearing_start = HUGE_VAL; });
  fails([](BridgeModel& m) {
    m.profile = testing::ramp_profile(600);
    // The radius is the length over the change of gradient, so equal gradients would mean a
    // division by zero.
    m.profile[1].end_gradient = m.profile[1].start_gradient;  // a parabola of no curvature
  });
}

}  // namespace
}  // namespace kelvarn::output::ifc
