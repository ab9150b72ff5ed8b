// Chemical formula of the current phase: the text of the basic data (`Formula` of cabs) and
// its list of element types with their counts; the formula of a CIF file with groups.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Formula -> NFormula, FormulaAt, FormulaCount of the current phase; the symbols in Formula
// are rewritten in their normal case. ich 0 success, 1 error (reported; NFormula = 0).
void pitfor(int& ich);
// The list -> Formula ("Na2 S O4"; counts of 1 are not written).
void setformula();
// A CIF formula such as "Ba (Ti O3)2": Names[0..N-1] (2 characters) and Counts in order of
// first appearance, at most 20 types; N = 0 after an error (reported).
void pitchemformula(std::string_view Text, std::string* Names, float* Counts, int& N);

}  // namespace vorn
