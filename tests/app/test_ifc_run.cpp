// `kelvarn run --ifc` and the bridge.ifc of --out as their users meet them:
// the same inputs write the same file, stamped with the newest input file's
// modification time; the GlobalIds are valid, unique and survive a rerun,
// an edit of the girder file's numbers and a move of the inputs; a girder
// file that names two spans alike still gets a file; the elevation file's
// bearings put the girders on their bearing tops.  The geometry is read by
// web-ifc (tests/output/ifc/webifc) and the writer's own tests.
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

const fs::path kExamples = fs::path(KELVARN_SOURCE_DIR) / "examples";

// The sandbox's copies of the ramp's two files, with the given modification
// times (seconds since 1970).
struct Ramp {
  fs::path alignment, girders;
};

void stamp(const fs::path& file, long seconds) {
  const utimbuf times{seconds, seconds};
  ASSERT_EQ(::utime(file.c_str(), &times), 0) << file;
}

Ramp ramp_in(const Sandbox& box, const std::string& folder, long alignment_time, long girders_time,
             const std::string& girder_text = slurp(kExamples / "interchange_girders.txt")) {
  fs::create_directories(box.home() / folder);
  Ramp r{box.write_file(folder + "/interchange.txt", slurp(kExamples / "interchange.txt")),
         box.write_file(folder + "/interchange_girders.txt", girder_text)};
  stamp(r.alignment, alignment_time);
  stamp(r.girders, girders_time);
  return r;
}

Outcome run(const Sandbox& box, const Ramp& r, std::vector<std::string> more) {
  std::vector<std::string> a{"run", "--interchange", r.alignment.string(), "--girders", r.girders.string()};
  a.insert(a.end(), more.begin(), more.end());
  return box.kelvarn(a);
}

std::string header_time(const std::string& ifc) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(ifc, m, std::regex("FILE_NAME\\('[^']*','([^']*)'"))) << ifc.substr(0, 400);
  return m.size() > 1 ? m[1].str() : "";
}

// GlobalId by entity line text ("IFCBEAM(...'L 1-1'..." keyed by its name),
// for the entities that have a name; every GlobalId checked on the way.
std::map<std::string, std::string> global_ids(const std::string& ifc) {
  static const std::regex rooted("=(IFC[A-Z]+)\\('([^']*)',\\$,('[^']*'|\\$)");
  std::map<std::string, std::string> ids;
  std::set<std::string> seen;
  for (auto it = std::sregex_iterator(ifc.begin(), ifc.end(), rooted); it != std::sregex_iterator(); ++it) {
    const std::string id = (*it)[2];
    EXPECT_EQ(id.size(), 22u) << id;
    EXPECT_NE(std::string("0123").find(id[0]), std::string::npos) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$"),
              std::string::npos)
        << id;
    EXPECT_TRUE(seen.insert(id).second) << "GlobalId twice: " << id;
    ids[(*it)[1].str() + " " + (*it)[3].str() + " #" + std::to_string(seen.size())] = id;
  }
  return ids;
}

// The beams' ids by their names.
std::map<std::string, std::string> beam_ids(const std::string& ifc) {
  static const std::regex beam("=IFCBEAM\\('([^']*)',\\$,'([^']*)'");
  std::map<std::string, std::string> ids;
  for (auto it = std::sregex_iterator(ifc.begin(), ifc.end(), beam); it != std::sregex_iterator(); ++it)
    ids[(*it)[2]] = (*it)[1];
  return ids;
}

TEST(IfcRun, SameInputsSameFileStampedWithTheNewestInput) {
  const Sandbox box;
  const Ramp r = ramp_in(box, "in", 1700000000, 1700003600);  // the girder file an hour newer
  const Outcome a = run(box, r, {"--out", (box.home() / "a").string(), "--ifc", (box.home() / "a.ifc").string()});
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_NE(a.out.find("bridge.ifc"), std::string::npos) << a.out;
  const Outcome b = run(box, r, {"--out", (box.home() / "b").string()});
  ASSERT_EQ(b.status, 0) << b.err;
  const std::string first = slurp(box.home() / "a" / "bridge.ifc");
  EXPECT_EQ(first, slurp(box.home() / "b" / "bridge.ifc"));
  EXPECT_EQ(header_time(first), "2023-11-14T23:13:20");
  // --ifc writes the same model, named as its own file in the header.
  const std::string named = slurp(box.home() / "a.ifc");
  EXPECT_NE(named.find("FILE_NAME('a.ifc',"), std::string::npos);
  EXPECT_EQ(named.substr(named.find("FILE_SCHEMA")), first.substr(first.find("FILE_SCHEMA")));

  // An elevation file newer than both stamps the file; the girders then sit on
  // their bearing tops and the bearings are there.
  const fs::path elevations = box.write_file("in/elevations.txt", "[bearings]\nleft 0.45 1.95 0.098\n");
  stamp(elevations, 1700007200);
  const Outcome c = run(box, r, {"--ifc", (box.home() / "c.ifc").string(), "--elevations", elevations.string()});
  ASSERT_EQ(c.status, 0) << c.err;
  const std::string with = slurp(box.home() / "c.ifc");
  EXPECT_EQ(header_time(with), "2023-11-15T00:13:20");
  EXPECT_EQ(std::regex_search(with, std::regex("=IFCBEARING\\(")), true);
  // The level cross-section is warned of once.
  const std::string warning = "warning: ";
  std::size_t count = 0;
  for (std::size_t at = c.err.find(warning); at != std::string::npos; at = c.err.find(warning, at + 1)) ++count;
  EXPECT_EQ(count, 1u) << c.err;
}

TEST(IfcRun, GlobalIdsAreValidUniqueAndStable) {
  const Sandbox box;
  const Ramp r = ramp_in(box, "in", 1700000000, 1700000000);
  ASSERT_EQ(run(box, r, {"--ifc", (box.home() / "a.ifc").string()}).status, 0);
  const std::string before = slurp(box.home() / "a.ifc");
  const auto ids = global_ids(before);
  EXPECT_GT(ids.size(), 30u);
  const auto beams = beam_ids(before);
  EXPECT_EQ(beams.size(), 20u);  // five spans of four girders

  // The inputs moved, the deductions and the end station of the last span
  // edited, the files touched: every girder keeps its id.
  std::string edited = slurp(kExamples / "interchange_girders.txt");
  edited = std::regex_replace(edited, std::regex(" 0\\.06 "), " 0.08 ");
  edited = std::regex_replace(edited, std::regex("540 565"), "540 566");
  const Ramp moved = ramp_in(box, "elsewhere", 1800000000, 1800000000, edited);
  ASSERT_EQ(run(box, moved, {"--ifc", (box.home() / "b.ifc").string()}).status, 0);
  const std::string after = slurp(box.home() / "b.ifc");
  EXPECT_NE(after, before);
  EXPECT_EQ(beam_ids(after), beams);
  global_ids(after);
}

// A girder file may name two spans alike: their girders still get ids of
// their own and the run writes its file.
TEST(IfcRun, SpansOfOneNameGetIdsOfTheirOwn) {
  const Sandbox box;
  std::string text = slurp(kExamples / "interchange_girders.txt");
  text = std::regex_replace(text, std::regex("\n2 465 490"), "\n1 465 490");
  const Ramp r = ramp_in(box, "in", 1700000000, 1700000000, text);
  const Outcome o = run(box, r, {"--ifc", "-"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("ISO-10303-21;", 0), 0u) << "the model on stdout, nothing before it";
  EXPECT_NE(o.out.find("FILE_NAME('bridge.ifc',"), std::string::npos);
  global_ids(o.out);
  std::size_t named_1_1 = 0;
  for (auto at = o.out.find("'L 1-1'"); at != std::string::npos; at = o.out.find("'L 1-1'", at + 1)) ++named_1_1;
  EXPECT_EQ(named_1_1, 4u) << "two beams named L 1-1, each with its name and object type";
}

TEST(IfcRun, IfcNeedsAFileName) {
  const Sandbox box;
  const Ramp r = ramp_in(box, "in", 1700000000, 1700000000);
  const Outcome o = run(box, r, {"--ifc", ""});
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_NE(o.err.find("--ifc"), std::string::npos) << o.err;
}

}  // namespace
