// Output texts made on a thread of their own while the transaction writes
// the outputs registered before them.
//
// `kelvarn run --out` registers the girder length table, the cantilever
// table and then the plan drawing; the drawing's text (the largest part of
// the run's work) is made while the two workbooks are written.  What the
// user sees stays what a run that made the drawing first would show:
//  - the text is written to its file when the transaction reaches it, and a
//    failure to make it is thrown there, with its own message;
//  - a failure of the commit before that point gives way to the drawing's
//    own failure, and so does any failure of what is registered after it
//    (`settle` runs the rest of the registration and the commit, and sorts
//    this out);
//  - the floating-point flags its arithmetic raised are raised on the
//    committing thread, for the command's net.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "common/output_transaction.h"

namespace kelvarn::app {

class DeferredTexts {
 public:
  DeferredTexts() = default;
  DeferredTexts(const DeferredTexts&) = delete;
  DeferredTexts& operator=(const DeferredTexts&) = delete;
  ~DeferredTexts();

  // Starts making the text and registers its writing with the transaction.
  // `make` must stay callable, and what it reads unchanged, until the
  // transaction has committed.
  void add(OutputTransaction& outputs, std::filesystem::path target, std::function<std::string()> make);

  // Runs `rest` (what is registered after the deferred texts, and the
  // commit); a failure of it gives way to the failure of the first deferred
  // text that failed.
  void settle(const std::function<void()>& rest);

 private:
  struct Made {
    std::string text;
    int flags = 0;  // the floating-point flags raised while it was made
  };
  std::vector<std::shared_future<Made>> pending_;
};

}  // namespace kelvarn::app
