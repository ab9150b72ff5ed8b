// Crystal system of a cell, and whether a cell suits the system of a group.
// Codes: 1 triclinic, 10*axis + 2 monoclinic, 3 orthorhombic, 4 (14, 24) tetragonal,
// -5 rhombohedral axes, 6 (16, 26; negative for the 60 degree angle) hexagonal axes, 7 cubic.
#pragma once

namespace vorn {

// cell: a, b, c in A and alpha, beta, gamma in degrees; dtol in A, atol in degrees.
int crsystemfromcell(const float* cell, float dtol, float atol);
// Fixed tight tolerances; iaxis is the angle off 90 degrees for a monoclinic or hexagonal cell.
void checksystem(const float* cell, int& iaxis, int& isystem);
// True when a cell of system isys1 cannot carry a group of system isys2.
bool crsystemdiff(int isys1, int isys2);

}  // namespace vorn
