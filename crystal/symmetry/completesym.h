// Closure of a group of operators, reduction of pure translations to centring vectors,
// and the test for a centre of symmetry.
#pragma once

namespace vorn {

// Closes the operators of part 1 of the current phase under multiplication, with the
// centring vectors and the implied inversion. Mode 0: a product that differs from the
// identity by a translation is an error; Mode 1: it becomes a new operator.
// IErr 1 on failure, with NSymm back at its value at the call.
void completesym(int Mode, int& IErr);
// Pure translations of part Part become centring vectors; duplicates are dropped.
void reducesymmetry(int Part);
bool crlcentrosymm();

}  // namespace vorn
