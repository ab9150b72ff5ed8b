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

}  // namespace vorn
