// Single critical points of the model density: the Newton search from a start point or from
// the middle of a line, shown in a result box (form 0) or added to the list of topolc (form 1).
#pragma once
#include <string_view>

namespace vorn {

void cpsearchfrompoint(const float* x, int form);
// atoms 1: the end points are atoms, named name1 and name2 (bond wording of the box).
void cpsearchalongline(const float* x1, const float* x2, std::string_view name1,
                       std::string_view name2, int atoms, int form);
// Empties the list of topolc before a new search.
void cpemptylist();
// Appends a point unless it or a symmetry image lies within 0.05 A of a listed one; past the
// list's size the point is dropped, with one warning per search. False when not appended.
bool cpaddpoint(const float* x, float rho, float grad, const float* eig, std::string_view type);

}  // namespace vorn
