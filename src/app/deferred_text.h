// Output texts made on a thread of their own while the transaction writes
// the outputs registered before them.
//
// `kelvarn run` makes the result (JSON), the plan drawing, the setting-out
// workbook and the IFC model this way, each while the outputs registered
// after it are made and the files are written.  What the user sees stays
// what a run that made each output in turn would show:
//  - the text is written to its file when the transaction reaches it, and a
//    failure to make it is thrown there, with its own message;
//  - a failure of the commit before that point gives way to the text's own
//    failure, and so does any failure of what is registered after it
//    (`settle` runs the rest of the registration and the commit, and sorts
//    this out);
//  - the floating-point flags its arithmetic raised are raised on the
//    committing thread, for the command's net.
// What a text's `make` reads must outlive the DeferredTexts.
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
  // The same for a text made as pieces, written one after the other.
  void add_pieces(OutputTransaction& outputs, std::filesystem::path target,
                  std::function<std::vector<std::string>()> make);

  // Runs `rest` (the registration, and the commit); a failure of it gives
  // way to the failure of the first deferred text that failed, once every
  // deferred text has finished (what they read may go with the failure).
  void settle(const std::function<void()>& rest);

 private:
  struct Made {
    std::vector<std::string> pieces;
    int flags = 0;  // the floating-point flags raised while it was made
  };
  std::vector<std::shared_future<Made>> pending_;
};

}  // namespace kelvarn::app
