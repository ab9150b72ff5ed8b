// The dialog of the profile analysis options.
#pragma once

namespace vorn {

// "Profile drawing option": the three fault tests with their ratios, level and angle, and
// whether Next and Back stop only at suspect profiles. Ok stores the open fields in prfr;
// Esc changes nothing.
void prfoptions();

}  // namespace vorn
