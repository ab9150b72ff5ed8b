// The number syntax of the decimal edit forms, shared by the number readers.
#pragma once
#include <string_view>

namespace vorn {

// Optional sign and decimal digits, within the 32-bit range.
bool parseinteger(std::string_view t, int& v);
// Optional sign, digits with an optional ".", optional exponent: "e" or "d", optional sign,
// digits. Letters of either case. No digits before the exponent read as 0 (as the edit forms
// do); a value outside the single-precision range is refused.
bool parsereal(std::string_view t, float& v);

}  // namespace vorn
