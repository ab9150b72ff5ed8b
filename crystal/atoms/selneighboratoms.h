// Picking neighbours of a point from the list of the neighbour search.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Searches the images within dmax of the point given by ref (part isw) and lets the user pick
// lines of the list. On Ok, names[0..n-1] are the atom references of the picked images,
// nearest first, at most nmax; ich 0. On Esc, n = 0 and ich non-zero.
void selneighboratoms(std::string_view title, float dmax, const std::string& ref, std::string* names, int nmax,
                      int& n, int isw, int& ich);

}  // namespace vorn
