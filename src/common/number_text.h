// Number text: the one home of the decimal forms the program writes.
//
// Every number that reaches a file or a message passes through one of these,
// so that the same double always reads the same: the JSON result, the DXF
// drawing, the SVG picture, the station messages and the failure details.
#pragma once

#include <string>

namespace kelvarn {

// The shortest decimal that reads back to the same double, in the shorter of
// the fixed and the exponent layout (1250, 0.1, 1e+20, -0.25).  Non-finite
// values read nan, inf, -inf.
std::string shortest_text(double value);

// The shortest decimal that reads back to the same double in the %g layout
// (exponent form below 1e-4 and from 1e6 on when that is shorter): the form
// the station messages write their chain stations in (12850, 15320.5).
std::string shortest_general_text(double value);

// The value rounded to `decimals` decimals (0 to 17), in fixed layout
// without exponent, however large (for a finite value).
std::string fixed_text(double value, int decimals);

}  // namespace kelvarn
