// Point groups from their Hermann-Mauguin or Schoenflies symbols, and the shared table of
// point-group symbols.
#pragma once
#include <string>
#include <string_view>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxPointGroups = 50;

// Shared block `pointgroupssymbols` (initialised data). Entries 1..38 are the crystallographic
// groups with every trigonal setting, 39..50 the five-fold, ten-fold and icosahedral ones.
struct PointGroupsSymbols {
  Arr1<std::string, MaxPointGroups> PGSymbolHM;  // 8 characters, blank padded
  Arr1<std::string, MaxPointGroups> PGSymbolSF;
  int NPointGroups = MaxPointGroups;
  // Last point group of each Laue class; the last of a class is its centrosymmetric group.
  Arr1<int, 13> LaueClassLast;
  PointGroupsSymbols();
};
extern PointGroupsSymbols pointgroupssymbols;
void resetpointgroupssymbols();

// rm: room for 120 matrices of 3 x 3 by columns; n the order of the group, the unit matrix
// first, then the generators and their products in a Cartesian frame. ierr 1 for a symbol in
// neither list (n and rm then unset).
void genpg(std::string_view symbol, float* rm, int& n, int& ierr);

}  // namespace vorn
