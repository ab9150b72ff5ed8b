#include "platform/symm.h"

namespace vorn {

Symm symm;

// Field by field: the block is far too large for a temporary on the stack.
void resetsymm() {
  Symm& s = symm;
  s.NSymm = 0;
  s.ICentro = 2;
  s.NLattVec = 1;
  s.SymmMultiplier = 1.f;
  s.SpaceGroupNumber = 0;
  s.CrSystem = 0;
  s.CrSystemAxis = 0;
  s.LatticeSymbol = std::string(LatticeSymbolLen, ' ');
  s.LatticeSymbol[0] = 'P';
  s.GroupSymbol = std::string(GroupSymbolLen, ' ');
  s.NSymmPhase.fill(0);
  s.ICentroPhase.fill(2);
  s.NLattVecPhase.fill(1);
  s.SymmMultiplierPhase.fill(1.f);
  s.SpaceGroupNumberPhase.fill(0);
  s.CrSystemPhase.fill(0);
  s.CrSystemAxisPhase.fill(0);
  s.LatticeSymbolPhase.fill(s.LatticeSymbol);
  s.GroupSymbolPhase.fill(s.GroupSymbol);
  s.SymmRot.fill(0.f);
  s.SymmRot3.fill(0.f);
  s.SymmTrans.fill(0.f);
  s.SymmText.fill(std::string(SymmTextLen, ' '));
  s.CentrVec.fill(0.f);
  s.SymmSelected.fill(false);
  s.NExtCond = 0;
  s.ExtCondSubspace.fill(0.f);
  s.ExtCondPhase.fill(0.f);
  s.ExtCondOrder.fill(0);
  s.ExtCondImplied.fill(0);
}

// The start-up state, so the blank texts are in place before the first reset.
static const bool symmReady = (resetsymm(), true);

}  // namespace vorn
