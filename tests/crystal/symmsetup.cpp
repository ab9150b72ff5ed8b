/*
 * Fills the global symm block with operators and centring vectors for tests, either from text
 * through ctisym or from tabulated integers in 24ths. freshsymmetry must come first, since the
 * adding functions append behind symm.NSymm. loadgroup runs the whole path: it resets, sets the
 * centring, adds each operation, brings its translation to normal form and drops those whose key
 * is already held. The keys depend on the centring in symm at the time of the call, so keys made
 * under different centrings do not compare.
 */
#include "symmsetup.h"

#include "crystal/basic.h"
#include "crystal/symmetry/ctisym.h"
#include "platform/messages/console.h"

using namespace vorn;

void freshsymmetry(int ndim) {
  // The whole block once; after that the counts and the centring, which is all the routines
  // read beyond the operators they are given.
  static bool first = true;
  if (first) {
    resetsymm();
    first = false;
  } else {
    symm.NSymm = 0;
    symm.ICentro = 2;
    symm.NLattVec = 1;
    symm.NExtCond = 0;
    symm.LatticeSymbol = "P   ";
    for (int iv = 1; iv <= MaxLattVec; ++iv)
      for (int k = 1; k <= 6; ++k) symm.CentrVec(k, iv, 1, 1) = 0.f;
  }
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
  // The slot is claimed before parsing because ctisym writes straight into column n. On an error
  // the count steps back and the next operator overwrites that column.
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
    // op.rot is stored by rows and SymmRot by columns, hence the swapped indices. Translations are
    // in 24ths, so 12 becomes 0.5.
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

#include <cmath>
#include <set>

#include "crystal/symmetry/normcentr.h"

std::vector<int> opkey(const float* rot, const float* trans) {
  std::vector<int> key;
  for (int k = 0; k < 9; ++k) key.push_back(static_cast<int>(std::lround(rot[k])));
  // A copy, because normcentr works in place and the caller's translation must stay as it is.
  float t[3] = {trans[0], trans[1], trans[2]};
  normcentr(t);
  // The remainder folds a component that rounds up to 24 back to 0.
  for (float v : t) key.push_back(static_cast<int>(std::lround(v * 24.f)) % 24);
  return key;
}

std::vector<int> invertedkey(const float* rot, const float* trans) {
  float r[9], t[3];
  for (int k = 0; k < 9; ++k) r[k] = -rot[k];
  for (int k = 0; k < 3; ++k) t[k] = -trans[k];
  return opkey(r, t);
}

bool loadgroup(const RefSetting& s, int icentro) {
  freshsymmetry(3);
  setrefcentring(s);
  symm.ICentro = icentro;
  std::set<std::vector<int>> kept;
  bool inversion = false;
  for (const RefOp& op : s.ops) {
    addrefop(op);
    const int n = symm.NSymm;
    const float* r = &symm.SymmRot(1, n, 1, 1);
    const float* t = &symm.SymmTrans(1, n, 1, 1);
    // The stored translation itself is brought to normal form, so kept operators carry the reduced
    // one.
    normcentr(&symm.SymmTrans(1, n, 1, 1));
    const std::vector<int> key = opkey(r, t);
    bool minusidentity = true;
    // Elements 0, 4 and 8 are the diagonal of the 3 x 3 matrix.
    for (int k = 0; k < 9; ++k) minusidentity = minusidentity && r[k] == (k % 4 == 0 ? -1.f : 0.f);
    // Noted before the duplicate check: with icentro 1 the inversion is dropped once the identity
    // is kept, yet it must still count as found.
    if (minusidentity && key[9] == 0 && key[10] == 0 && key[11] == 0) inversion = true;
    if (kept.count(key) != 0 || (icentro == 1 && kept.count(invertedkey(r, t)) != 0)) {
      --symm.NSymm;
      continue;
    }
    kept.insert(key);
  }
  return icentro == 2 || inversion;
}
