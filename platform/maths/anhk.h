// Shared block `anhk`: the independent components of fully symmetric Cartesian tensors of
// ranks 3 to 6, and the routines that number them and rotate them.
//
// A combination (i1, ..., in) of indices 1..3 is coded as sum i_m 4^(n-m). The components of
// rank n are the non-decreasing combinations in lexicographic order; the list of all 3^n
// combinations holds them grouped by component, each group in ascending order of codes.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

struct Anhk {
  // Per rank, slot n - 2 for rank n: number of components and the offsets of the rank in the
  // component tables and in the combination list.
  Arr1<int, 4> NComp;
  Arr1<int, 4> CompOffset;
  Arr1<int, 4> CombOffset;
  Arr1<int, 1080> CombCode;  // 27 + 81 + 243 + 729 combinations
  // Per component (74 of all ranks): first position of its group in its rank's list, from 1,
  // and the group's size (the multiplicity n!/(c1! c2! c3!)).
  Arr1<int, 74> CombFirst;
  Arr1<int, 74> CombCount;
  // Slot r + 1 for rank r = 0..6: components of a symmetric tensor of rank r, and their
  // running sum (the parameters of an atom up to displacement order r).
  Arr1<int, 7> RankComp{{1, 3, 6, 10, 15, 21, 28}};
  Arr1<int, 7> RankCumul{{1, 4, 10, 20, 35, 56, 84}};

  constexpr Anhk();  // defined with the block, the only place that builds one
};
extern Anhk anhk;
void resetanhk();

// ind(1..n) = the non-decreasing combination of component i of rank n.
void indexc(int i, int n, int* ind);
// Component of rank n containing the combination with this code; -1 when there is none.
int nindc(int code, int n);
// k = the rank-4 component in which 1, 2, 3 occur ih(1), ih(2), ih(3) times; -1 when none.
void strainindton(const int* ih, int& k);
// s = the counts of 1, 2 and 3 in component k of rank 4 ("400" for component 1).
void ntostrainstring(int k, std::string& s);
// rt (nc x nc) transforms the independent components of a rank-n tensor under the rotation r.
void srotc(const float* r, int n, float* rt);

}  // namespace vorn
