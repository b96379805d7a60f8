// The floating-point exception flags as the net under the explicit checks.
//
// A command clears the flags when it starts and tests them when it ends: a
// division by zero, an invalid operation or an overflow that slipped past the
// explicit checks still fails the command instead of leaving an infinity or a
// NaN in a result.
#pragma once

#include <cfenv>
#include <string>

#include "common/failure.h"

namespace kelvarn {

class FloatingPointNet {
 public:
  FloatingPointNet() { std::feclearexcept(FE_ALL_EXCEPT); }

  // Throws a ComputeError naming the command when a trapped flag is raised.
  void check(const std::string& command) const {
    const int raised = std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    if (raised == 0) return;
    std::string what = (raised & FE_DIVBYZERO) ? "division by zero"
                       : (raised & FE_OVERFLOW) ? "overflow"
                                                : "invalid operation";
    throw ComputeError(what + " during " + command);
  }
};

// Keeps the floating-point flags across a call into the user interface: a
// file dialog or a repaint may raise flags of its own, which are no fault of
// the computation that the net watches.
class FloatingPointFlagsKept {
 public:
  FloatingPointFlagsKept() { std::fegetexceptflag(&flags_, FE_ALL_EXCEPT); }
  ~FloatingPointFlagsKept() { std::fesetexceptflag(&flags_, FE_ALL_EXCEPT); }
  FloatingPointFlagsKept(const FloatingPointFlagsKept&) = delete;
  FloatingPointFlagsKept& operator=(const FloatingPointFlagsKept&) = delete;

 private:
  std::fexcept_t flags_{};
};

}  // namespace kelvarn
