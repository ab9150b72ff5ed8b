// The Laue step of the space-group test: candidate cells of higher metric symmetry, Rint of the
// test reflection set under each Laue class they allow, and the confirmed choice in sgtest.
#pragma once

namespace vorn {

// cell: the start cell; q: the modulation vectors of the start setting (3 x 3, column k =
// vector k); searchsupercell: look for a supercell of higher symmetry first. ich 0 when a row
// was confirmed, 1 after Esc (sgtest then unchanged).
void drsgtestlaue(const float* cell, const float* q, bool searchsupercell, int& ich);

}  // namespace vorn
