// Symmetry equivalents and Friedel mates appended to the reciprocal-layer viewer's list.
#pragma once

namespace vorn {

// Every image h R(s) of every loaded reflection under the operators of the current phase, and
// its negative, goes after the loaded ones unless its index vector is in the list already;
// it takes the value and sigma of its source.
void genereqref();

}  // namespace vorn
