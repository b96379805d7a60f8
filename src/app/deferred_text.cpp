#include "app/deferred_text.h"

#include <cfenv>
#include <exception>
#include <utility>

namespace kelvarn::app {

DeferredTexts::~DeferredTexts() {
  for (const std::shared_future<Made>& made : pending_) made.wait();
}

void DeferredTexts::add(OutputTransaction& outputs, std::filesystem::path target,
                        std::function<std::string()> make) {
  add_pieces(outputs, std::move(target), [make = std::move(make)] { return std::vector<std::string>{make()}; });
}

void DeferredTexts::add_pieces(OutputTransaction& outputs, std::filesystem::path target,
                               std::function<std::vector<std::string>()> make) {
  std::fenv_t env;
  std::fegetenv(&env);  // the same rounding as the calling thread
  std::shared_future<Made> made = std::async(std::launch::async, [make = std::move(make), env] {
                                    std::fesetenv(&env);
                                    std::feclearexcept(FE_ALL_EXCEPT);
                                    Made m;
                                    m.pieces = make();
                                    m.flags = std::fetestexcept(FE_ALL_EXCEPT);
                                    return m;
                                  }).share();
  pending_.push_back(made);
  outputs.add(std::move(target), [made](std::ostream& out) {
    const Made& m = made.get();  // a failure to make the text is thrown here
    if (m.flags != 0) std::feraiseexcept(m.flags);
    for (const std::string& piece : m.pieces) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
}

void DeferredTexts::settle(const std::function<void()>& rest) {
  try {
    rest();
  } catch (...) {
    // Every text finished first: what they read goes away with the failure.
    for (const std::shared_future<Made>& made : pending_) made.wait();
    for (const std::shared_future<Made>& made : pending_) made.get();  // throws the first text's failure
    throw;
  }
}

}  // namespace kelvarn::app
