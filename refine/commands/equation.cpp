#include "refine/commands/equation.h"

namespace vorn {

Equation equation;

// Field by field: a whole temporary block would be too large for the stack.
void resetequation() {
  Equation& e = equation;
  e.NEq = e.NEqUser = 0;
  e.EqDep.fill(0);
  e.EqDepOrtho.fill(0);
  e.EqInd.fill(0);
  e.EqCoef.fill(0.f);
  e.EqNInd.fill(0);
  e.EqConst.fill(0.f);
  e.EqOrthoFlag.fill(0);
  e.EqDepAtom.fill(std::string());
  e.EqDepName.fill(std::string());
  e.EqIndAtom.fill(std::string());
  e.EqIndName.fill(std::string());
}

void copyequation(int from, int to) {
  Equation& e = equation;
  e.EqDep(to) = e.EqDep(from);
  e.EqDepOrtho(to) = e.EqDepOrtho(from);
  e.EqNInd(to) = e.EqNInd(from);
  e.EqConst(to) = e.EqConst(from);
  e.EqOrthoFlag(to) = e.EqOrthoFlag(from);
  e.EqDepAtom(to) = e.EqDepAtom(from);
  e.EqDepName(to) = e.EqDepName(from);
  for (int j = 1; j <= MxEqTerms; ++j) {
    e.EqInd(j, to) = e.EqInd(j, from);
    e.EqCoef(j, to) = e.EqCoef(j, from);
    e.EqIndAtom(j, to) = e.EqIndAtom(j, from);
    e.EqIndName(j, to) = e.EqIndName(j, from);
  }
}

}  // namespace vorn
