// Hostile inputs to the Initialize command: absurd counts, huge files,
// binary noise, paths that are no readable file, degenerate settings and
// geometry, far-away stations.  Each run must end within a second of
// processor time, either with one of the command's messages and a detail
// that says what is wrong, or with a complete layout; never with a crash, a
// hang or a flood of memory.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/initialize.h"
#include "common/failure.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::app::Message;
using kelvarn::app::Dialog;
using kelvarn::app::Engine;
using kelvarn::app::InitializeSettings;

const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";

#if KELVARN_SANITIZED
constexpr double kSecondsAllowed = 3;  // the sanitizers slow every run down
#else
constexpr double kSecondsAllowed = 1;
#endif

std::string example(const char* name) {
  std::ifstream in(kExamples + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a text with line `number` (1-based) replaced.
std::string with_line(const std::string& text, int number, const std::string& line) {
  std::istringstream in(text);
  std::string out;
  int k = 0;
  for (std::string current; std::getline(in, current);) out += (++k == number ? line : current) + "\n";
  return out;
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out = piece;
  while (out.size() < piece.size() * times) out += out.substr(0, piece.size() * times - out.size());
  return times == 0 ? std::string() : out;
}

std::string noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Answers the prompts with fixed paths and records what the run shows.
class ScriptedUi : public kelvarn::app::InitializeUi {
 public:
  ScriptedUi(std::string alignment, std::string chains, std::string girders)
      : alignment_(std::move(alignment)), chains_(std::move(chains)), girders_(std::move(girders)) {}
  std::optional<std::string> prompt(Dialog which, const std::string&, const std::string&) override {
    return which == Dialog::alignment ? alignment_ : which == Dialog::chains ? chains_ : girders_;
  }
  void show_message(const Message& message) override { messages.push_back(message); }
  void show_progress(const kelvarn::layout::LayoutProgress&) override {}
  std::vector<Message> messages;

 private:
  std::string alignment_, chains_, girders_;
};

// The three input files of a run (as texts; a path instead where the case
// needs something that is no plain file) and its settings.
struct Inputs {
  Engine engine = Engine::mainline;
  std::string alignment = example("mainline.jdx");
  std::string chains = example("mainline.dl");
  std::string girders = example("mainline_girders.txt");
  std::string step = "0.1";
  std::string segment = "2";
  std::optional<std::string> alignment_path;  // used instead of the alignment text
};

Inputs interchange() {
  Inputs in;
  in.engine = Engine::interchange;
  in.alignment = example("interchange.txt");
  in.girders = example("interchange_girders.txt");
  return in;
}

// How a hostile run may end: with the data-format message, with a check of
// the girder data, or either way or with a complete layout.
enum class Outcome { data_format, girder_check, failure_or_layout };

struct Case {
  const char* name;
  std::function<Inputs()> inputs;
  Outcome outcome;
};

class HostileInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "kelvarn-hostile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string file(const char* name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return (folder_ / name).string();
  }

  // Runs Initialize on the inputs; the message of a failed run, or nothing.
  std::optional<Message> run(const Inputs& in, double& seconds) const {
    ScriptedUi ui(in.alignment_path.value_or(file("alignment.txt", in.alignment)), file("chains.dl", in.chains),
                  file("girders.txt", in.girders));
    // The processor time of the run, not the wall clock: a machine busy
    // with other tests must not make a quick refusal look slow.
    const std::clock_t start = std::clock();
    const auto state = kelvarn::app::initialize(ui, InitializeSettings{in.engine, in.step, in.segment, ""});
    seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (state) {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_TRUE(state->layout.complete);
      return std::nullopt;
    }
    EXPECT_EQ(ui.messages.size(), 1u);
    return ui.messages.empty() ? Message{} : ui.messages.front();
  }

  void check(const Case& c) const {
    SCOPED_TRACE(c.name);
    double seconds = 0;
    const std::optional<Message> message = run(c.inputs(), seconds);
    EXPECT_LT(seconds, kSecondsAllowed);
    if (!message) {
      EXPECT_EQ(c.outcome, Outcome::failure_or_layout) << "the run succeeded";
      return;
    }
    EXPECT_FALSE(message->detail.empty()) << message->text;
    const bool data_format = message->text == "数据文件格式有误！" && message->title == "错误";
    const bool girder_check = message->text.rfind("梁长资料第", 0) == 0;
    switch (c.outcome) {
      case Outcome::data_format: EXPECT_TRUE(data_format) << message->text << " / " << message->detail; break;
      case Outcome::girder_check: EXPECT_TRUE(girder_check) << message->text << " / " << message->detail; break;
      case Outcome::failure_or_layout:
        EXPECT_TRUE(data_format || girder_check) << message->text << " / " << message->detail;
        break;
    }
  }

  fs::path folder_;
};

// Absurd counts and sizes: each is refused before it is expanded or stored.
TEST_F(HostileInputs, HugeCountsAndFilesFailAtOnce) {
  const std::string girders = example("mainline_girders.txt");
  const std::string spans = with_line(girders, 6, "1 1530 1560") + repeated("2 1700 1730\n", 1'000'000);
  const std::string one_line = repeated("1.25 ", 20'000'000);  // 100 MB without a line end
  const std::string long_line = repeated("1.25 ", 3'200'000);  // 16 MB, just within a file's limit
  const Case cases[] = {
      {"repeat count 1e9 on line 2", [&] { Inputs in; in.girders = with_line(girders, 2, "1e9*2.5"); return in; },
       Outcome::data_format},
      {"repeat count 1000000000 on line 3",
       [&] { Inputs in; in.girders = with_line(girders, 3, "1000000000x-2.5"); return in; }, Outcome::data_format},
      {"a million span rows", [&] { Inputs in; in.girders = spans; return in; }, Outcome::data_format},
      {"a 100 MB alignment file of one line", [&] { Inputs in; in.alignment = one_line; return in; },
       Outcome::data_format},
      {"a 100 MB girder line 2", [&] { Inputs in; in.girders = with_line(girders, 2, one_line); return in; },
       Outcome::data_format},
      {"a 16 MB PI data line", [&] { Inputs in; in.alignment = with_line(in.alignment, 4, long_line); return in; },
       Outcome::data_format},
      {"a 16 MB broken-chain line", [&] { Inputs in; in.chains = long_line; return in; }, Outcome::failure_or_layout},
      {"a 16 MB element line",
       [&] { Inputs in = interchange(); in.alignment = with_line(in.alignment, 2, long_line); return in; },
       Outcome::failure_or_layout},
      {"a 16 MB girder line 1", [&] { Inputs in; in.girders = with_line(in.girders, 1, long_line); return in; },
       Outcome::girder_check},
      {"a 16 MB girder line 3", [&] { Inputs in; in.girders = with_line(in.girders, 3, long_line); return in; },
       Outcome::data_format},
      {"a 16 MB girder line 5", [&] { Inputs in; in.girders = with_line(in.girders, 5, long_line); return in; },
       Outcome::girder_check},
      {"a 16 MB span row", [&] { Inputs in; in.girders = with_line(in.girders, 7, long_line); return in; },
       Outcome::girder_check},
  };
  for (const Case& c : cases) check(c);
}

// Bytes that are no text, and paths that are no readable file.
TEST_F(HostileInputs, NoiseAndPathsThatAreNoFileFail) {
  const Case cases[] = {
      {"binary noise as the alignment file", [] { Inputs in; in.alignment = noise(1 << 20, 1); return in; },
       Outcome::data_format},
      {"binary noise as the interchange file",
       [] { Inputs in = interchange(); in.alignment = noise(1 << 20, 2); return in; }, Outcome::data_format},
      {"binary noise as the broken-chain file", [] { Inputs in; in.chains = noise(1 << 20, 3); return in; },
       Outcome::data_format},
      {"binary noise as the girder file", [] { Inputs in; in.girders = noise(1 << 20, 4); return in; },
       Outcome::failure_or_layout},
      {"a folder as the alignment file",
       [this] { Inputs in; in.alignment_path = folder_.string(); return in; }, Outcome::data_format},
      {"a pipe as the alignment file",
       [this] {
         const fs::path pipe = folder_ / "pipe.jdx";
         EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
         Inputs in;
         in.alignment_path = pipe.string();
         return in;
       },
       Outcome::data_format},
      {"a device as the alignment file", [] { Inputs in; in.alignment_path = "/dev/zero"; return in; },
       Outcome::data_format},
      {"a missing alignment file",
       [this] { Inputs in; in.alignment_path = (folder_ / "missing.jdx").string(); return in; },
       Outcome::data_format},
  };
  for (const Case& c : cases) check(c);
}

// A file that the system refuses to open ends the run as a cancelled
// prompt.  Root reads every file whatever its mode, so the case needs a user.
TEST_F(HostileInputs, AnUnreadableFileCountsAsCancelled) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  const std::string locked = file("locked.jdx", example("mainline.jdx"));
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  Inputs in;
  in.alignment_path = locked;
  double seconds = 0;
  const std::optional<Message> message = run(in, seconds);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text, "读取文件被取消！");
  EXPECT_NE(message->detail.find(locked), std::string::npos) << message->detail;
}

// Sampling steps, segment lengths and skews that leave the computation
// nothing to measure with, on both engines.
TEST_F(HostileInputs, DegenerateSettingsAndSkewsFailAtOnce) {
  const std::string girders = example("mainline_girders.txt");
  const auto skew = [girders](const char* angle) {
    return [girders, angle] { Inputs in; in.girders = with_line(girders, 1, angle); return in; };
  };
  const Case cases[] = {
      {"a step of 0", [] { Inputs in; in.step = "0"; return in; }, Outcome::data_format},
      {"a step of 1e-9", [] { Inputs in; in.step = "1e-9"; return in; }, Outcome::data_format},
      {"a step of 0 on square piers",
       [girders] { Inputs in; in.girders = with_line(girders, 1, "90"); in.step = "0"; return in; },
       Outcome::data_format},
      {"a step of 1e-9 on the interchange", [] { Inputs in = interchange(); in.step = "1e-9"; return in; },
       Outcome::data_format},
      {"a negative step", [] { Inputs in; in.step = "-0.1"; return in; }, Outcome::data_format},
      {"a segment length of 0 by default", [] { Inputs in; in.segment = "0"; return in; }, Outcome::data_format},
      {"a segment length of 1 mm on one of 200 spans",
       [girders] {
         Inputs in;
         in.girders = with_line(girders, 6, "0 2000 2030 0.08 0.001");
         for (int i = 1; i < 200; ++i)
           in.girders += std::to_string(i) + " " + std::to_string(2000 + 30 * i) + " " +
                         std::to_string(2030 + 30 * i) + "\n";
         return in;
       },
       Outcome::data_format},
      {"a segment length of 0 on a span row",
       [girders] { Inputs in; in.girders = with_line(girders, 6, "1 1530 1560 0.08 0"); return in; },
       Outcome::data_format},
      {"skew 0", skew("0"), Outcome::data_format},
      {"skew 20", skew("20"), Outcome::data_format},
      {"skew 160", skew("160"), Outcome::data_format},
      {"skew 180 in PX mode", skew("180 1 -1"), Outcome::data_format},
  };
  for (const Case& c : cases) check(c);
}

// Geometry that no road has: curves that overlap because their tangents are
// too short for them, a spiral that winds round and round, and stations far
// beyond the route.
TEST_F(HostileInputs, AbsurdGeometryFailsOrSucceedsFast) {
  const std::string overlapping =
      "Overlapping curves\n1000\nJD0\n3000 5000 0 0 0\nJD1\n3100 5050 2000 150 150\n"
      "JD2\n3150 5200 2500 200 200\nJD3\n3100 5400 0 0 0\n";
  const std::string winding =
      "Winding spiral\n1000\nJD0\n3000 5000 0 0 0\nJD1\n3200 5150 250 50763 40 600 0\nJD2\n3300 5800 0 0 0\n";
  const std::string girders = example("mainline_girders.txt");
  const auto span = [girders](const char* row) {
    return [girders, row] { Inputs in; in.girders = with_line(girders, 6, row); return in; };
  };
  const Case cases[] = {
      {"curves overlapping on short tangents", [overlapping] { Inputs in; in.alignment = overlapping; return in; },
       Outcome::failure_or_layout},
      {"a spiral turning through 23 revolutions", [winding] { Inputs in; in.alignment = winding; return in; },
       Outcome::failure_or_layout},
      {"a ramp spiral of ten million metres",
       [] { Inputs in = interchange(); in.alignment = with_line(in.alignment, 3, "9999 30 9999990"); return in; },
       Outcome::failure_or_layout},
      {"a PI near the end of the range of numbers",
       [] { Inputs in; in.alignment = with_line(in.alignment, 8, "1.7e308 5500 250 50 40 600 0"); return in; },
       Outcome::data_format},
      {"a span at station 1e300", span("1 1e300 1.0000001e300"), Outcome::data_format},
      {"a span ending at station 1e300", span("1 1530 1e300"), Outcome::data_format},
      {"a span at station -1e300", span("1 -1e300 1530"), Outcome::data_format},
      {"a span at station 1e300 on the interchange",
       [] { Inputs in = interchange(); in.girders = with_line(in.girders, 6, "1 1e300 1e300 0 2.5 Z"); return in; },
       Outcome::failure_or_layout},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
