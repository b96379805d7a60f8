// A text made on a thread of its own while the transaction writes the
// outputs before it: its bytes reach its file; its failure is the one the
// run reports, also when the commit or what is registered after it fails
// first, and no file is written then; the floating-point flags of its
// arithmetic come back to the committing thread.
#include "app/deferred_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/failure.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::ComputeError;
using kelvarn::OutputTransaction;
using kelvarn::app::DeferredTexts;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

TEST(DeferredTexts, TheTextIsWrittenInItsPlaceAndItsFlagsComeBack) {
  const Sandbox sandbox;
  const fs::path first = sandbox.home() / "a.txt", drawing = sandbox.home() / "b.dxf";
  OutputTransaction outputs;
  DeferredTexts deferred;
  outputs.add_text(first, "first\n");
  deferred.add(outputs, drawing, [] {
    volatile double zero = 0;
    volatile double q = 1 / zero;  // a division by zero, for the net
    (void)q;
    return std::string(1 << 20, 'x') + "end\n";
  });
  std::feclearexcept(FE_ALL_EXCEPT);
  deferred.settle([&] { outputs.commit(); });
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
  EXPECT_EQ(slurp(first), "first\n");
  EXPECT_EQ(slurp(drawing), std::string(1 << 20, 'x') + "end\n");
}

TEST(DeferredTexts, ItsFailureIsTheOneReportedAndNothingIsWritten) {
  const Sandbox sandbox;
  const fs::path first = sandbox.home() / "a.txt", drawing = sandbox.home() / "b.dxf";
  // The failure of the text alone; a failure of the commit before it reaches
  // the text (two outputs to one file); a failure registered after it.
  for (int late_failure = 0; late_failure < 3; ++late_failure) {
    OutputTransaction outputs;
    DeferredTexts deferred;
    outputs.add_text(first, "first\n");
    deferred.add(outputs, drawing, []() -> std::string { throw ComputeError("non-finite value in the drawing"); });
    try {
      deferred.settle([&] {
        if (late_failure == 1) outputs.add_text(first, "again\n");
        if (late_failure == 2) throw std::runtime_error("the picture failed");
        outputs.commit();
      });
      ADD_FAILURE() << "no failure";
    } catch (const ComputeError& e) {
      EXPECT_STREQ(e.what(), "non-finite value in the drawing") << late_failure;
    } catch (const std::exception& e) {
      ADD_FAILURE() << late_failure << ": " << e.what();
    }
    EXPECT_FALSE(fs::exists(first)) << late_failure;
    EXPECT_FALSE(fs::exists(drawing)) << late_failure;
  }
}

TEST(DeferredTexts, AFailureOfTheCommitStandsWhenTheTextWasMade) {
  const Sandbox sandbox;
  const fs::path first = sandbox.home() / "a.txt";
  OutputTransaction outputs;
  DeferredTexts deferred;
  outputs.add_text(first, "first\n");
  deferred.add(outputs, sandbox.home() / "b.dxf", [] { return std::string("drawing\n"); });
  outputs.add_text(first, "again\n");
  EXPECT_THROW(deferred.settle([&] { outputs.commit(); }), kelvarn::OutputFailure);
  EXPECT_FALSE(fs::exists(first));
}

// Of two texts the first's failure is reported, however late it comes, and
// only once the other has finished: what the texts read may go away with
// the failure.
TEST(DeferredTexts, TheFirstTextsFailureLeavesOnceEveryTextIsDone) {
  const Sandbox sandbox;
  std::atomic<bool> second_done = false;
  OutputTransaction outputs;
  DeferredTexts deferred;
  deferred.add(outputs, sandbox.home() / "a.json", []() -> std::string {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    throw ComputeError("non-finite value in the result");
  });
  deferred.add(outputs, sandbox.home() / "b.dxf", [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    second_done = true;
    return std::string("drawing\n");
  });
  try {
    deferred.settle([] { throw std::runtime_error("the picture failed"); });
    ADD_FAILURE() << "no failure";
  } catch (const ComputeError& e) {
    EXPECT_STREQ(e.what(), "non-finite value in the result");
  }
  EXPECT_TRUE(second_done);
}

}  // namespace
