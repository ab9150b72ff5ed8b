#include "crystal/model/symm.h"

namespace vorn {

Symm symm;

namespace {

// The members whose fresh value is not zero or that the constructor leaves empty (the
// operators' texts are blank from their making).
void setinitial(Symm& s) {
  s.LatticeSymbol = std::string(LatticeSymbolLen, ' ');
  s.LatticeSymbol[0] = 'P';
  s.GroupSymbol = std::string(GroupSymbolLen, ' ');
  s.ICentroPhase.fill(2);
  s.NLattVecPhase.fill(1);
  s.SymmMultiplierPhase.fill(1.f);
  s.LatticeSymbolPhase.fill(s.LatticeSymbol);
  s.GroupSymbolPhase.fill(s.GroupSymbol);
}

}  // namespace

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
  s.NSymmPhase.fill(0);
  s.SpaceGroupNumberPhase.fill(0);
  s.CrSystemPhase.fill(0);
  s.CrSystemAxisPhase.fill(0);
  s.SymmRot.fill(0.f);
  s.SymmRot3.fill(0.f);
  s.SymmTrans.fill(0.f);
  s.CentrVec.fill(0.f);
  s.SymmSelected.fill(false);
  s.NExtCond = 0;
  s.ExtCondSubspace.fill(0.f);
  s.ExtCondPhase.fill(0.f);
  s.ExtCondOrder.fill(0);
  s.ExtCondImplied.fill(0);
  s.SymmText.fill(std::string(SymmTextLen, ' '));
  setinitial(s);
}

// The start-up state, so the blank texts are in place before the first reset. The numbers are
// those of the constructor and of the zero static storage; only the rest is set.
static const bool symmReady = (setinitial(symm), true);

}  // namespace vorn
