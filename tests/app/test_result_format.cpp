// The documented result format and kelvarn diff, as their users meet them:
// every example result validated against docs/result.schema.json by Debian's
// python3-jsonschema; a revision of the demo's main line (a PI moved by
// 0.2 m, a span lengthened) compared, the changed girders worked out in
// Python from the two results' own index tables; the first format read;
// the exits on trouble; the workbook read back with openpyxl.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/result_json.h"
#include "common/warning.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

const std::string kSource = KELVARN_SOURCE_DIR;
const std::string kExamples = kSource + "/examples/";
constexpr const char* kPython = KELVARN_PYTHON;

Outcome kelvarn(const Sandbox& sandbox, const std::vector<std::string>& arguments) {
  return sandbox.execute(KELVARN_BINARY, arguments);
}

std::string file_text(const fs::path& path) { return slurp(path); }

// Validates each result against the schema, checks that its inputs carry
// the SHA-256 of the named files, and that its girder records are the real
// girders of its index tables (the angles from the deck's px_angle_* in PX).
constexpr const char* kValidate = R"(
import hashlib, json, os, sys, jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
for argument in sys.argv[2:]:
    # NAME@BASE: the result names its inputs relative to BASE, not to here.
    name, _, base = argument.partition("@")
    d = json.load(open(name))
    jsonschema.Draft202012Validator(schema).validate(d)
    for f in d["inputs"]:
        assert not os.path.isabs(f["name"]), f
        with open(os.path.join(base, f["name"]), "rb") as read:
            assert hashlib.sha256(read.read()).hexdigest() == f["sha256"], f
    roles = ["alignment", "chains", "girders"] if d["settings"]["alignment"] == "mainline" else ["alignment", "girders"]
    assert [f["role"] for f in d["inputs"]] == roles, d["inputs"]
    px = d["layout_mode"] != "JX"
    rebuilt = []
    for i, flag in enumerate(d["side_flag"]):
        for deck, s, on in (("left", "l", flag in ("Z", "ZY")), ("right", "r", flag in ("Y", "ZY"))):
            if not on:
                continue
            for j in range(d["girder_count_" + s]):
                rebuilt.append({"span": d["span_name"][i], "span_index": i + 1, "deck": deck, "girder": j + 1,
                    "label": deck[0].upper() + str(j + 1),
                    "start_x": d["girder_start_x_" + s][i][j], "start_y": d["girder_start_y_" + s][i][j],
                    "end_x": d["girder_end_x_" + s][i][j], "end_y": d["girder_end_y_" + s][i][j],
                    "length": d["girder_length_" + s][i][j],
                    "alpha": d["px_angle_start_" + s][i] if px else d["girder_angle_start_" + s][i][j],
                    "beta": d["px_angle_end_" + s][i] if px else d["girder_angle_end_" + s][i][j]})
    assert d["girders"] == rebuilt, name
    assert len(rebuilt) > 0
    for k in ("start", "end"):
        assert all(abs(a - b * 180 / 3.141592653589793) < 1e-9
                   for a, b in zip(d["centre_bearing_%s_deg" % k], d["centre_bearing_" + k]))
        assert d["pier_dir_point_x_" + k] == d["pier_dir_x_" + k]
    print(name, d["layout_mode"], len(rebuilt))
)";

TEST(ResultFormat, ExampleResultsFollowTheSchema) {
  Sandbox sandbox;
  const fs::path home = sandbox.home();
  // Inputs copied beside the sandbox and named relative to it, as a user
  // would give them: the result must keep the names as given.
  for (const char* file : {"mainline.jdx", "mainline.dl", "mainline_girders.txt", "interchange.txt",
                           "interchange_girders.txt"})
    fs::copy_file(kExamples + file, home / file);
  fs::copy_file(kSource + "/tests/golden/cases/mainline_px_girders.txt", home / "px_girders.txt");
  const std::vector<std::vector<std::string>> runs = {
      {"--mainline", "mainline.jdx", "--chains", "mainline.dl", "--girders", "mainline_girders.txt", "--json",
       "mainline.json"},
      {"--interchange", "interchange.txt", "--girders", "interchange_girders.txt", "--json", "interchange.json"},
      {"--mainline", "mainline.jdx", "--chains", "mainline.dl", "--girders", "px_girders.txt", "--step", "0.25",
       "--json", "px.json"},
  };
  for (std::vector<std::string> run : runs) {
    run.insert(run.begin(), "run");
    const Outcome outcome = kelvarn(sandbox, run);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
  }
  const std::string px = file_text(home / "px.json");
  EXPECT_NE(px.find(R"("inputs": [{"role": "alignment", "name": "mainline.jdx")"), std::string::npos);
  EXPECT_NE(px.find(R"("settings": {"alignment": "mainline", "step": 0.25, "segment_length": 2, "layout_mode": "PX"})"),
            std::string::npos);
  EXPECT_EQ(px.find("time"), std::string::npos);
  const Outcome check = sandbox.execute(kPython, {"-c", kValidate, kSource + "/docs/result.schema.json",
                                                  (home / "mainline.json").string(),
                                                  (home / "interchange.json").string(), (home / "px.json").string()});
  EXPECT_EQ(check.status, 0) << check.err << check.out;
  // Equal inputs give equal results: no time stamp, nothing of the machine.
  ASSERT_EQ(kelvarn(sandbox, {"run", "--mainline", "mainline.jdx", "--chains", "mainline.dl", "--girders",
                              "px_girders.txt", "--step", "0.25", "--json", "px2.json"})
                .status,
            0);
  EXPECT_EQ(file_text(home / "px2.json"), px);
}

// The demo's results name the input files beside them, never the folder the
// demo was given, even an absolute one.
TEST(ResultFormat, DemoResultsNameTheirInputsBesideThem) {
  Sandbox sandbox;
  const fs::path out = sandbox.home() / "demo";  // absolute
  const Outcome demo = kelvarn(sandbox, {"demo", out.string()});
  ASSERT_EQ(demo.status, 0) << demo.err;
  const std::string mainline = file_text(out / "mainline" / "result.json");
  EXPECT_NE(mainline.find(R"("inputs": [{"role": "alignment", "name": "mainline.jdx")"), std::string::npos);
  EXPECT_EQ(mainline.find(sandbox.home().string()), std::string::npos);
  const Outcome check = sandbox.execute(
      kPython, {"-c", kValidate, kSource + "/docs/result.schema.json",
                (out / "mainline" / "result.json").string() + "@" + (out / "mainline").string(),
                (out / "interchange" / "result.json").string() + "@" + (out / "interchange").string()});
  EXPECT_EQ(check.status, 0) << check.err << check.out;
}

// The run's warnings as the result lists them: the place, the stable code
// and the catalogue's English text whatever the interface language; a
// warning of no one file or line keeps an empty name and line 0.  Checked
// against the schema by jsonschema.
constexpr const char* kWarnings = R"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
d = json.load(open(sys.argv[2]))
jsonschema.Draft202012Validator(schema).validate(d)
assert d["warnings"] == [
    {"file": "bridge.txt", "line": 7, "field": "start station", "code": "text_not_a_number", "text": sys.argv[3]},
    {"file": "", "line": 0, "field": "", "code": "level_cross_section", "text": sys.argv[4]}], d["warnings"]
)";

TEST(ResultFormat, WarningsCarryPlaceCodeAndEnglishText) {
  using kelvarn::Warning;
  using kelvarn::WarningCode;
  kelvarn::app::ResultHeader header;
  header.warnings = {Warning{WarningCode::text_not_a_number, {"bridge.txt", 7, "start station"}, {"12a", "12"}},
                     Warning{WarningCode::level_cross_section, {}, {}}};
  Sandbox sandbox;
  // Written while the interface speaks Chinese: the texts are English all the same.
  const kelvarn::app::Language was = kelvarn::app::interface_language();
  kelvarn::app::set_interface_language(kelvarn::app::Language::zh);
  const fs::path result = sandbox.write_file(
      "warned.json", kelvarn::app::result_json(kelvarn::stationing::GirderData{}, kelvarn::layout::LayoutResult{}, header));
  kelvarn::app::set_interface_language(was);
  std::vector<std::string> arguments{"-c", kWarnings, kSource + "/docs/result.schema.json", result.string()};
  for (const Warning& warning : header.warnings)
    arguments.push_back(kelvarn::app::warning_text(warning, kelvarn::app::Language::en));
  const Outcome check = sandbox.execute(kPython, arguments);
  EXPECT_EQ(check.status, 0) << check.err;
}

// docs/result-format.md lists every warning code the program has, and no
// other.
TEST(ResultFormat, TheDocumentListsEveryWarningCode) {
  std::set<std::string> program;
  for (int k = 0;; ++k) {
    const std::string name = kelvarn::warning_name(static_cast<kelvarn::WarningCode>(k));
    if (name == "unknown") break;
    program.insert(name);
  }
  const std::string text = file_text(kSource + "/docs/result-format.md");
  const std::size_t from = text.find("### Warning codes");
  ASSERT_NE(from, std::string::npos);
  const std::string section = text.substr(from, text.find("\n## ", from) - from);
  std::set<std::string> documented;
  const std::regex row(R"(\n\| `([a-z_]+)` \|)");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), row); it != std::sregex_iterator(); ++it)
    documented.insert((*it)[1]);
  EXPECT_EQ(documented, program);
}

// ---- kelvarn diff --------------------------------------------------------------

// A copy of the demo's main line with JD2 moved 0.2 m east and a copy of its
// girder file with span 6 lengthened by 0.5 m.
void write_revision(const Sandbox& sandbox) {
  std::string jdx = file_text(kExamples + "mainline.jdx");
  const std::string pi = "3350.000 5500.000 ";
  ASSERT_NE(jdx.find(pi), std::string::npos);
  jdx.replace(jdx.find(pi), pi.size(), "3350.000 5500.200 ");
  sandbox.write_file("rev.jdx", jdx);
  std::string girders = file_text(kExamples + "mainline_girders.txt");
  const std::string span = "6 1660 1690 ";
  ASSERT_NE(girders.find(span), std::string::npos);
  girders.replace(girders.find(span), span.size(), "6 1660 1690.5 ");
  sandbox.write_file("rev_girders.txt", girders);
  fs::copy_file(kExamples + "mainline.dl", sandbox.home() / "mainline.dl");
}

// The girders that changed beyond the tolerances, worked out from the two
// results' index tables (not their girder records), against the diff's JSON:
// the same girders, each change of the same sign and size, nothing else.
constexpr const char* kExpectChanges = R"(
import json, math, sys
old, new, diff = (json.load(open(f)) for f in sys.argv[1:4])
tol, atol = float(sys.argv[4]), float(sys.argv[5])
def girders(d):
    out = {}
    for i, flag in enumerate(d["side_flag"]):
        for deck, s, on in (("left", "l", flag in ("Z", "ZY")), ("right", "r", flag in ("Y", "ZY"))):
            for j in range(d["girder_count_" + s] if on else 0):
                t = lambda k: d[k + "_" + s][i][j]
                out[(d["span_name"][i], deck, j + 1)] = (t("girder_length"), t("girder_angle_start"),
                    t("girder_angle_end"), t("girder_start_x"), t("girder_start_y"), t("girder_end_x"), t("girder_end_y"))
    return out
a, b = girders(old), girders(new)
expected = {}
for k in b:
    o, n = a[k], b[k]
    dl, da, db = n[0] - o[0], n[1] - o[1], n[2] - o[2]
    ms, me = math.hypot(n[3] - o[3], n[4] - o[4]), math.hypot(n[5] - o[5], n[6] - o[6])
    if abs(dl) > tol or abs(da) > atol or abs(db) > atol or ms > tol or me > tol:
        expected[k] = (dl, da, db, ms, me)
got = {(g["span"], g["deck"], g["girder"]): g for g in diff["girders_changed"]}
assert set(got) == set(expected), (sorted(set(got) ^ set(expected)))
for k, (dl, da, db, ms, me) in expected.items():
    g = got[k]
    for name, want in (("length", dl), ("alpha", da), ("beta", db)):
        assert g[name]["change"] == want and g[name]["beyond"] == (abs(want) > (tol if name == "length" else atol)), (k, name)
    assert abs(g["start_moved"]["distance"] - ms) < 1e-12 and abs(g["end_moved"]["distance"] - me) < 1e-12, k
assert diff["girders_compared"] == len(b) and diff["changed"] == bool(expected)
assert diff["spans_added"] == [] and diff["spans_removed"] == [] and diff["girders_added"] == []
span6 = [g for g in diff["girders_changed"] if g["span"] == "6"]
assert len(span6) == 10 and all(0.45 < g["length"]["change"] < 0.55 for g in span6)
moved = {(p["span"], p["end"]) for p in diff["pier_lines_moved"]}
assert ("6", "end") in moved
for p in diff["pier_lines_moved"]:
    assert p["station"]["change"] == (0.5 if (p["span"], p["end"]) == ("6", "end") else 0), p
print(len(expected), "of", len(b))
)";

class Revision : public ::testing::Test {
 protected:
  void SetUp() override {
    write_revision(sandbox);
    ASSERT_EQ(kelvarn(sandbox, {"run", "--mainline", kExamples + "mainline.jdx", "--chains", "mainline.dl",
                                "--girders", kExamples + "mainline_girders.txt", "--json", "old.json"})
                  .status,
              0);
    ASSERT_EQ(kelvarn(sandbox, {"run", "--mainline", "rev.jdx", "--chains", "mainline.dl", "--girders",
                                "rev_girders.txt", "--json", "new.json"})
                  .status,
              0);
  }
  fs::path at(const char* name) const { return sandbox.home() / name; }
  Sandbox sandbox;
};

TEST_F(Revision, NamesExactlyTheGirdersBeyondTheTolerances) {
  // The default tolerances, and wider ones that only part of the girders exceed.
  for (const auto& [tol, atol] : {std::pair{"0.0005", "0.001"}, std::pair{"0.03", "0.01"}}) {
    const Outcome diff = kelvarn(sandbox, {"diff", "old.json", "new.json", "--tolerance", tol, "--angle-tolerance",
                                           atol, "--json", "diff.json"});
    EXPECT_EQ(diff.status, 1) << diff.err;
    EXPECT_NE(diff.out.find("girders changed: "), std::string::npos);
    EXPECT_NE(diff.out.find("largest length change: +0.5"), std::string::npos) << diff.out;
    const Outcome check = sandbox.execute(kPython, {"-c", kExpectChanges, at("old.json").string(),
                                                    at("new.json").string(), at("diff.json").string(), tol, atol});
    EXPECT_EQ(check.status, 0) << tol << "\n" << check.err;
  }
  // "-" writes the JSON to stdout instead of the summary.
  const Outcome to_stdout = kelvarn(sandbox, {"diff", "old.json", "new.json", "--json", "-"});
  EXPECT_EQ(to_stdout.status, 1);
  EXPECT_EQ(to_stdout.out.rfind("{\n  \"format\": \"kelvarn-diff\"", 0), 0u) << to_stdout.out.substr(0, 80);
}

TEST_F(Revision, IdenticalResultsAndTheFirstFormat) {
  const Outcome same = kelvarn(sandbox, {"diff", "old.json", "old.json"});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_NE(same.out.find("no change (60 girders compared)"), std::string::npos) << same.out;
  // A result of the first format (no format_version, no girder records) of
  // the same inputs: its girders rebuilt from the index tables match.
  const std::string v1 = kSource + "/tests/data/mainline_result_v1.json";
  const Outcome first = kelvarn(sandbox, {"diff", v1, "old.json"});
  EXPECT_EQ(first.status, 0) << first.err << first.out;
  EXPECT_NE(first.out.find("(format 1)"), std::string::npos);
  EXPECT_NE(first.out.find("no change (60 girders compared)"), std::string::npos) << first.out;
  const Outcome against_revision = kelvarn(sandbox, {"diff", v1, "new.json", "--json", "v1.json"});
  EXPECT_EQ(against_revision.status, 1);
  EXPECT_EQ(file_text(at("v1.json")).find("\"girders_compared\": 60") != std::string::npos, true);
}

TEST_F(Revision, TroubleExitsTwoWithAClearMessage) {
  std::string v3 = file_text(at("old.json"));
  v3.replace(v3.find("\"format_version\": 2"), 19, "\"format_version\": 3");
  sandbox.write_file("v3.json", v3);
  std::string feet = file_text(at("old.json"));
  feet.replace(feet.find("{\"linear\": \"m\"}"), 15, "{\"linear\": \"ft\"}");
  sandbox.write_file("feet.json", feet);
  sandbox.write_file("broken.json", file_text(at("old.json")).substr(0, 500));
  sandbox.write_file("other.json", "{\"format\": \"something-else\"}");
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"diff", "old.json"}, "give two result files"},
      {{"diff", "old.json", "new.json", "extra.json"}, "give two result files"},
      {{"diff", "old.json", "new.json", "--tolerance", "-1"}, "--tolerance needs a number"},
      {{"diff", "old.json", "new.json", "--angle-tolerance", "abc"}, "--angle-tolerance needs a number"},
      {{"diff", "old.json", "new.json", "--frobnicate"}, "frobnicate"},
      {{"diff", "missing.json", "new.json"}, "missing.json: cannot be read"},
      {{"diff", "old.json", "."}, "a folder"},
      {{"diff", "/dev/zero", "old.json"}, "a device"},
      {{"diff", "old.json", "broken.json"}, "broken.json: not JSON"},
      {{"diff", "other.json", "old.json"}, "is not a kelvarn-result"},
      {{"diff", "old.json", "v3.json"}, "format version 3 is not one this program reads"},
      {{"diff", "old.json", "feet.json"}, "different units"},
      {{"diff", "old.json", "new.json", "--xlsx", "no-folder/d.xlsx"}, "no-folder"},
      {{"diff", "old.json", "new.json", "--json", "no-folder/d.json"}, "no-folder"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = kelvarn(sandbox, c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments.back();
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.arguments.back() << ": " << outcome.err;
    EXPECT_EQ(outcome.out, "") << c.arguments.back();
  }
}

// The workbook as openpyxl reads it: one row per changed girder under the
// two head rows, the house style, the changes beyond the tolerance (and only
// those) highlighted.
constexpr const char* kWorkbook = R"py(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
diff = json.load(open(sys.argv[2]))
assert book.sheetnames == ["梁长变化", "墩线变化", "增减"], book.sheetnames
ws = book["梁长变化"]
rows = diff["girders_changed"]
assert ws.max_row == 2 + len(rows), (ws.max_row, len(rows))
assert ws["A1"].value == "标识" and ws["D1"].value == "梁长L(m)" and ws["D2"].value == "原值"
for r, g in enumerate(rows, start=3):
    assert ws.cell(r, 1).value == g["span"] and ws.cell(r, 3).value == g["deck"][0].upper() + str(g["girder"])
    for c, name in ((4, "length"), (7, "alpha"), (10, "beta")):
        # the workbook keeps 16 significant digits
        assert abs(ws.cell(r, c).value - g[name]["old"]) < 1e-12 * abs(g[name]["old"]) + 1e-15
        assert abs(ws.cell(r, c + 1).value - g[name]["new"]) < 1e-12 * abs(g[name]["new"]) + 1e-15
        change = ws.cell(r, c + 2)
        assert abs(change.value - g[name]["change"]) < 1e-12
        assert change.number_format == "0.000"
        filled = change.fill.fill_type == "solid"
        assert filled == g[name]["beyond"], (r, name)
        assert ws.cell(r, c).fill.fill_type is None
    assert (ws.cell(r, 14).fill.fill_type == "solid") == g["end_moved"]["beyond"]
    assert ws.cell(r, 4).font.name == "宋体" and ws.cell(r, 4).font.sz == 10
    assert ws.cell(r, 4).alignment.horizontal == "center"
assert ws.cell(3, 1).border.left.style == "medium" and ws.cell(3, 2).border.left.style == "thin"
assert book["墩线变化"].max_row == 2 + len(diff["pier_lines_moved"])
print("ok", len(rows))
)py";

// The comparison in either language: the workbook's texts in the table
// language (its numbers and shape the same), the summary and the usage
// errors in the interface language.
TEST_F(Revision, WorkbookAndSummaryInEitherLanguage) {
  const std::vector<std::string> compared{"diff", "old.json", "new.json", "--tolerance", "0.03"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = compared;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return kelvarn(sandbox, arguments);
  };
  ASSERT_EQ(with({"--xlsx", "zh.xlsx"}).status, 1);
  ASSERT_EQ(with({"--xlsx", "en.xlsx", "--table-lang", "en"}).status, 1);
  const std::string check = kSource + "/tests/app/table_language_check.py";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{check, "english", at("en.xlsx").string()},
        {check, "same-numbers", at("zh.xlsx").string(), at("en.xlsx").string()}}) {
    const Outcome checked = sandbox.execute(kPython, arguments);
    EXPECT_EQ(checked.status, 0) << arguments[1] << ": " << checked.err;
  }
  const Outcome chinese = with({"--lang", "zh"});
  EXPECT_EQ(chinese.status, 1);
  for (const char* line : {"\n容差：0.0300 m，0.0010°\n", "\n梁长最大变化：+0.5", "\n变化的梁：", "\n移动的墩台线：",
                           "\n  跨 6 终点墩台线：桩号 "})
    EXPECT_NE(chinese.out.find(line), std::string::npos) << line << "\n" << chinese.out;
  const Outcome usage = kelvarn(sandbox, {"--lang", "zh", "diff", "old.json"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("kelvarn diff：须给出两个结果文件：旧.json 和 新.json\n", 0), 0u) << usage.err;
  const Outcome missing = kelvarn(sandbox, {"--lang", "zh", "diff", "old.json", "absent.json"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("absent.json：不能读取："), std::string::npos) << missing.err;
}

TEST_F(Revision, WorkbookReadBackWithOpenpyxl) {
  const Outcome diff = kelvarn(sandbox, {"diff", "old.json", "new.json", "--tolerance", "0.03", "--angle-tolerance",
                                         "0.01", "--xlsx", "diff.xlsx", "--json", "diff.json"});
  ASSERT_EQ(diff.status, 1) << diff.err;
  const Outcome check =
      sandbox.execute(kPython, {"-c", kWorkbook, at("diff.xlsx").string(), at("diff.json").string()});
  EXPECT_EQ(check.status, 0) << check.err;
}

}  // namespace
