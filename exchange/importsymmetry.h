// Symmetry records of the SHELX and KOVREX imports: one operator written as x, y, z with
// signs and a fractional translation, and the SHELX lattice code.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

enum class SymmResult { Added, Identity, Bad, TooMany };
// Parses the operator text (the rest of a SYMM record) and, unless it is the identity, adds
// it as the next operator of composite part 1 of the current phase. processed gets the text
// with its blanks removed and commas turned into blanks, as the error message shows it.
SymmResult importsymmetry(std::string_view rest, std::string& processed);
// Adds the operator (rows of the 3 x 3 rotation, translation) as the next one of composite
// part 1 of the current phase, with its text; false when the table is full.
bool importoperator(const float* rows, const float* trans);
// LATT n: centrosymmetry flag (1 for n > 0, else 2), lattice letter and its centring
// vectors through ctilatt. False for |n| outside 1..7; nothing is changed then.
bool shelxlattice(int n);

}  // namespace vorn
