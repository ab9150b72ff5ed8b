// Shared block `equation`: the linear constraint equations of a run, user equations in
// entries 1..NEqUser, the induced ones after them.
//
// Unresolved (as stored by the producers): EqDep > 0 the local position in the record of the
// atom or molecule position EqDepAtom; -27039..-1 minus the global index of an overall
// parameter; <= -27040 an unknown phase; 0 not applicable. EqInd follows the same rules, and
// from 3645 on names component EqInd - 3644 of the molecule's reference point.
// Resolved (after seteq): EqDep the global index; EqInd > 0 the global index, EqInd < 0
// -(10 p + c) for component c of the reference point of position code p.
#pragma once
#include <string>

#include "platform/memory/array1.h"
#include "platform/memory/texttable.h"

namespace vorn {

constexpr int MxEq = 500;
constexpr int MxEqTerms = 100;

struct Equation {
  int NEq = 0;
  int NEqUser = 0;
  Arr1<int, MxEq> EqDep, EqDepOrtho;
  Arr2Block<int, MxEqTerms, MxEq> EqInd;
  Arr2Block<float, MxEqTerms, MxEq> EqCoef;
  Arr1<int, MxEq> EqNInd;  // -1: rejected by seteq
  Arr1<float, MxEq> EqConst;
  Arr1<int, MxEq> EqOrthoFlag;
  Arr1<std::string, MxEq> EqDepAtom, EqDepName;              // 12 characters
  TextTable<0, MxEqTerms, MxEq> EqIndAtom, EqIndName;  // 12 characters
};
extern Equation equation;
void resetequation();

}  // namespace vorn
