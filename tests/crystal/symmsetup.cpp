#include "symmsetup.h"

#include "crystal/basic.h"
#include "crystal/ctisym.h"
#include "platform/console.h"

using namespace vorn;

void freshsymmetry(int ndim) {
  resetsymm();
  resetmodul();
  resetmetrics();
  resetunits();
  modul.NDim = ndim;
  modul.NDimQ = ndim * ndim;
  modul.NDimI = ndim - 3;
  consoleclearinput();
  consolecapturestart();
}

bool addop(const std::string& text) {
  std::string t = text;
  const int n = ++symm.NSymm;
  units.ErrFlag = 0;
  ctisym(t, &symm.SymmRot(1, n, 1, 1), &symm.SymmTrans(1, n, 1, 1), &symm.SymmText(1, n, 1, 1),
         0);
  if (units.ErrFlag != 0) {
    --symm.NSymm;
    return false;
  }
  return true;
}

void addrefop(const RefOp& op) {
  const int n = ++symm.NSymm;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) symm.SymmRot((j - 1) * 3 + i, n, 1, 1) = static_cast<float>(op.rot[(i - 1) * 3 + j - 1]);
    symm.SymmTrans(i, n, 1, 1) = static_cast<float>(op.tran[i - 1]) / 24.f;
  }
  codesym(&symm.SymmRot(1, n, 1, 1), &symm.SymmTrans(1, n, 1, 1), &symm.SymmText(1, n, 1, 1), 0, 15);
}

void setrefcentring(const RefSetting& s) {
  symm.NLattVec = static_cast<int>(s.cen.size());
  for (int iv = 1; iv <= symm.NLattVec; ++iv)
    for (int i = 1; i <= 6; ++i)
      symm.CentrVec(i, iv, 1, 1) = i <= 3 ? static_cast<float>(s.cen[iv - 1][i - 1]) / 24.f : 0.f;
}
