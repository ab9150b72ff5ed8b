/*
 * Splits a commensurately modulated group into the part that keeps the section t0 and generators
 * for the remaining cosets, and rewrites a group as the three-dimensional one of the supercell.
 * Both jobs rest on one search: which basic-cell translation in the supercell box makes up the
 * internal shift of an operator or centring vector. comsym marks each split phase in
 * CommenSymmMade so that a repeated call does not split it again. supersgtosupercellsg fails on an
 * operator that does not keep the section, so it relies on the split having been made first.
 */
#include "crystal/symmetry/comsym.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/symmetry/completesym.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/symmetry/em50completecentr.h"
#include "crystal/symmetry/gammaint.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/metrics/tensors.h"
#include "platform/maths/anhk.h"
#include "platform/maths/arrays.h"
#include "platform/maths/comparisons.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/symmetry/normtr.h"
#include "platform/maths/products.h"

namespace vorn {

namespace {

bool nearinteger(float x) { return std::fabs(x - std::round(x)) < 0.0001f; }

// The first basic-cell translation of the supercell box (a fastest) that absorbs Dx4.
bool boxtranslation(const float* Dx4, int* L) {
  const int p = metrics.KPhase;
  const int d = modul.NDimI;
  // With one internal dimension, q = (0,0,1/3), a 1 x 1 x 3 box and Dx4 = 1/3, the sums for c = 0,
  // 1, 2 are 1/3, 2/3 and 1, so L becomes (0,0,2). Dx4 = 1/2 finds nothing.
  for (int c = 0; c < commen.NCommen(3, 1, p); ++c)
    for (int b = 0; b < commen.NCommen(2, 1, p); ++b)
      for (int a = 0; a < commen.NCommen(1, 1, p); ++a) {
        const float x[3] = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
        float x4[3];
        qbyx(x, x4, 1);
        bool ok = true;
        for (int m = 0; m < d && ok; ++m) ok = nearinteger(x4[m] + Dx4[m]);
        if (ok) {
          L[0] = a;
          L[1] = b;
          L[2] = c;
          return true;
        }
      }
  return false;
}

float* rot(int i, int isw = 1) { return &symm.SymmRot(1, i, isw, metrics.KPhase); }
float* trans(int i, int isw = 1) { return &symm.SymmTrans(1, i, isw, metrics.KPhase); }
float* centr(int j, int isw = 1) { return &symm.CentrVec(1, j, isw, metrics.KPhase); }

// Dx4 of a translation part: q.t(1..3) - t(4..).
void centringshift(const float* t, float* dx4) {
  float x4[3];
  qbyx(t, x4, 1);
  for (int m = 0; m < modul.NDimI; ++m) dx4[m] = x4[m] - t[3 + m];
}

// Dx4 of operator i for the section through t0: t0 + q.t - (t4 + Gamma t0).
void operatorshift(int i, const float* t0, float* dx4) {
  // A zero translation with Gamma = -1 gives 2 t0. At t0 = 0 the operator keeps the section; at t0
  // = 1/4 the shift is 1/2, which no translation of a threefold box along q = 1/3 absorbs.
  const int d = modul.NDimI;
  float g[9], gt[3];
  getgammaint(i, 1, metrics.KPhase, g);
  multm(g, t0, gt, d, d, 1);
  float x4[3];
  const float* t = trans(i);
  qbyx(t, x4, 1);
  for (int m = 0; m < d; ++m) dx4[m] = t0[m] + x4[m] - (t[3 + m] + gt[m]);
}

// Makes (-R | t) from (R | t), leaving the translation alone. The 3 x 3 block has to be remade
// after the sign change because copysymmoperator took it from the matrix before it was negated.
void negatecopy(int from, int to, int isw) {
  copysymmoperator(from, to, isw);
  float* r = rot(to, isw);
  for (int k = 0; k < modul.NDimQ; ++k) r[k] = -r[k];
  matblock3(r, &symm.SymmRot3(1, 1, to, isw, metrics.KPhase), modul.NDim);
}

void listoperators(const std::vector<const float*>& rots, const std::vector<const float*>& trs) {
  const int nd = modul.NDim;
  std::vector<std::vector<std::string>> texts(rots.size(), std::vector<std::string>(6));
  // The texts are all coded before the first line is written, because the common column width
  // depends on the longest of them.
  int width = 0;
  for (std::size_t i = 0; i < rots.size(); ++i) {
    codesym(rots[i], trs[i], texts[i].data(), 0, 15);
    for (int k = 0; k < nd; ++k) width = std::max(width, idel(texts[i][k]));
  }
  width = std::max(width + 1, 5);
  for (const auto& t : texts) {
    std::string line;
    for (int k = 0; k < nd; ++k) {
      const std::string s = t[k].substr(0, idel(t[k]));
      line += std::string(width - static_cast<int>(s.size()), ' ') + s;
    }
    unitwriterecord(units.ListingUnit, line);
  }
}

void listing() {
  const int p = metrics.KPhase;
  auto put = [](std::string_view s) { unitwriterecord(units.ListingUnit, s); };
  put("");
  put("Commensurate option leads to the following symmetry :");
  put("");
  put(crlcentrosymm() ? "Centrosymmetric super-space group" : "Non-centrosymmetric super-space group");
  put("");
  put("List of centring vectors :");
  put("");
  for (int j = 1; j <= symm.NLattVec; ++j) {
    std::string line;
    for (int k = 1; k <= modul.NDim; ++k) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%10.6f", symm.CentrVec(k, j, 1, p));
      line += buf;
    }
    put(line);
  }
  put("");
  put("Symmetry operators :");
  put("");
  std::vector<const float*> r, t;
  for (int i = 1; i <= symm.NSymm; ++i) {
    r.push_back(rot(i));
    t.push_back(trans(i));
  }
  listoperators(r, t);
  put("");
  put("The following generators will be applied to all atoms :");
  put("");
  r.clear();
  t.clear();
  for (int g = 1; g <= commen.NCommenGen; ++g) {
    r.push_back(&commen.CommenGenRot(1, g, 1, p));
    t.push_back(&commen.CommenGenTrans(1, g, 1, p));
  }
  listoperators(r, t);
}

// Keeps a full copy of operator i for each composite part, with the matrices for displacement and
// anharmonic tensors derived from its 3 x 3 block. It must run before the kept operators are moved
// down, since that may overwrite slot i. The inverse Gamma is rounded because it is stored as
// integers, with unused elements zero.
void storegenerator(int g, int i) {
  const int p = metrics.KPhase;
  const int d = modul.NDimI;
  for (int isw = 1; isw <= comp.NComp; ++isw) {
    copyvek(rot(i, isw), &commen.CommenGenRot(1, g, isw, p), 36);
    copyvek(&symm.SymmRot3(1, 1, i, isw, p), &commen.CommenGenRot3(1, 1, g, isw, p), 9);
    copyvek(trans(i, isw), &commen.CommenGenTrans(1, g, isw, p), 6);
    float gi[9];
    getgammaintinv(i, isw, p, gi);
    int* gint = &commen.CommenGenGammaInv(1, 1, g, isw, p);
    for (int k = 0; k < 9; ++k) gint[k] = k < d * d ? static_cast<int>(std::lround(gi[k])) : 0;
    const float* r3 = &symm.SymmRot3(1, 1, i, isw, p);
    srotb(r3, r3, &commen.CommenGenAdpRot(1, 1, g, isw, p));
    srotc(r3, 3, &commen.CommenGenAnhRot3(1, 1, g, isw, p));
    srotc(r3, 4, &commen.CommenGenAnhRot4(1, 1, g, isw, p));
    srotc(r3, 5, &commen.CommenGenAnhRot5(1, 1, g, isw, p));
    srotc(r3, 6, &commen.CommenGenAnhRot6(1, 1, g, isw, p));
  }
}

void comsymphase(int p, int List) {
  restorephase(p);
  if (commen.ICommen < 1) {
    // Only the generator count changes; it must survive the caller's phase being restored.
    commen.NCommenGen = 0;
    commen.NCommenGenPhase(p) = 0;
    return;
  }
  if (commen.CommenSymmMade(p) != 0) {
    // The group is already in its section form: a second splitting would find no generators.
    if (List == 1 && commen.NCommenGen > 0) listing();
    return;
  }
  const int n0 = symm.NSymm;
  const int nd = modul.NDim;
  const int d = modul.NDimI;

  // Snaps q to exact fractions of the cell count: 0.333 with f = 3 becomes 1/3. Without this the
  // error grows with L and closure tests fail: 2 x 0.333 + 1/3 is 0.9993, outside the tolerance of
  // 0.0001. The skip for f < 1 also avoids a division by zero.
  for (int isw = 1; isw <= comp.NComp; ++isw) {
    const int f = commen.NCommen(1, isw, p) * commen.NCommen(2, isw, p) * commen.NCommen(3, isw, p);
    if (f < 1) continue;
    for (int v = 1; v <= d; ++v)
      for (int c = 1; c <= 3; ++c) {
        float& q = modul.QVec(c, v, isw, p);
        q = static_cast<float>(std::lround(static_cast<float>(f) * q)) / static_cast<float>(f);
      }
  }

  if (symm.NLattVec > 1) {
    const int nl = symm.NLattVec;
    // F is 1 for a vector that keeps the section, 0 for the representative of a coset, and -1 for
    // one that an earlier representative plus a kept vector already gives. The zero vector has no
    // shift and so is kept.
    std::vector<int> F(nl + 1, 0);
    for (int j = 1; j <= nl; ++j) {
      float dx4[3];
      centringshift(centr(j), dx4);
      F[j] = closedinsupercell(dx4) ? 1 : 0;
    }
    for (int j = 1; j <= nl; ++j) {
      if (F[j] != 0) continue;
      for (int k = 1; k <= nl; ++k) {
        if (k == j || F[k] != 1) continue;
        float v[6];
        for (int m = 0; m < 6; ++m) v[m] = centr(j)[m] + centr(k)[m];
        normtr(v, 1, false);
        for (int l = j + 1; l <= nl; ++l)
          if (F[l] == 0 && eqrv(centr(l), v, nd, 0.0001f)) F[l] = -1;
      }
    }
    // Each representative leaves the centring list and becomes a further block of operators: the
    // whole original list with that vector added. NSymm stays at the original count until all
    // blocks are written, as it is both block length and source range.
    int end = symm.NSymm;
    for (int j = 1; j <= nl; ++j) {
      if (F[j] != 0) continue;
      for (int isw = 1; isw <= comp.NComp; ++isw)
        for (int i = 1; i <= symm.NSymm; ++i) {
          copysymmoperator(i, end + i, isw);
          for (int m = 0; m < nd; ++m) trans(end + i, isw)[m] += centr(j, isw)[m];
        }
      end += symm.NSymm;
    }
    symm.NSymm = end;
    int kept = 0;
    for (int j = 1; j <= nl; ++j) {
      if (F[j] != 1) continue;
      ++kept;
      for (int isw = 1; isw <= comp.NComp; ++isw)
        if (kept != j) copyvek(centr(j, isw), centr(kept, isw), 6);
    }
    symm.NLattVec = kept;
  }

  const float* t0 = &commen.TZero(1, 1, p);
  // The implied inversion keeps the section only when 2 t0 closes. Otherwise it is written out as
  // negated copies, for example 4 operators become 8, so that each half can be judged separately
  // below, and ICentro 2 says that nothing is implied any more.
  if (symm.ICentro == 1) {
    float t2[3];
    for (int m = 0; m < 3; ++m) t2[m] = 2.f * t0[m];
    if (!closedinsupercell(t2)) {
      const int ns = symm.NSymm;
      for (int isw = 1; isw <= comp.NComp; ++isw)
        for (int i = 1; i <= ns; ++i) negatecopy(i, i + ns, isw);
      symm.NSymm = 2 * ns;
      symm.ICentro = 2;
    }
  }
  // The factor is 2 for an implied centre and 1 without, times the kept centring vectors, so it
  // has to wait for both changes above.
  symm.SymmMultiplier = static_cast<float>((3 - symm.ICentro) * symm.NLattVec);

  const int ns = symm.NSymm;
  std::vector<int> F(ns + 1, 0);
  for (int i = 1; i <= ns; ++i) {
    normtr(trans(i), 1, true);
    float dx4[3];
    operatorshift(i, t0, dx4);
    F[i] = closedinsupercell(dx4) ? 1 : 0;
  }

  // Operator a of block b is number (b - 1) N0 + a; the cosets are walked a first.
  const int nblocks = n0 > 0 ? ns / n0 : 0;
  // For N0 = 2 and two blocks the order is 1, 3, 2, 4. It decides which member of a coset becomes
  // the generator, since strike only marks operators that come later.
  std::vector<int> order;
  for (int a = 1; a <= n0; ++a)
    for (int b = 1; b <= nblocks; ++b) order.push_back((b - 1) * n0 + a);
  for (int i = n0 * nblocks + 1; i <= ns; ++i) order.push_back(i);

  auto strike = [&](const float* P, const float* tp, std::size_t after) {
    for (std::size_t k = after + 1; k < order.size(); ++k) {
      const int K = order[k];
      if (F[K] == 0 && eqrv(rot(K), P, modul.NDimQ, 0.0001f) && eqrv(trans(K), tp, nd, 0.0001f))
        F[K] = -1;
    }
  };
  // An X still at 0 is the first of its coset and stays 0. Multiplying it from the left by each
  // section-keeping Y gives the other members, which are struck as already represented. With an
  // implied centre the negated products belong to the same coset. Normalising each product is
  // needed for the comparison, because the stored translations were normalised too.
  for (std::size_t kx = 0; kx < order.size(); ++kx) {
    const int X = order[kx];
    if (F[X] != 0) continue;
    for (const int Y : order) {
      if (Y == X || F[Y] != 1) continue;
      float P[36], tp[6] = {};
      multm(rot(Y), rot(X), P, nd, nd, nd);
      multm(rot(Y), trans(X), tp, nd, nd, 1);
      for (int m = 0; m < nd; ++m) tp[m] += trans(Y)[m];
      normtr(tp, 1, true);
      strike(P, tp, kx);
      if (symm.ICentro == 1) {
        for (int m = 0; m < modul.NDimQ; ++m) P[m] = -P[m];
        for (int m = 0; m < nd; ++m) tp[m] = -tp[m];
        normtr(tp, 1, true);
        strike(P, tp, kx);
      }
    }
  }

  // What is still 0 becomes a generator, and only then may the compaction below reuse the slots.
  commen.NCommenGen = 0;
  for (int K = 1; K <= ns; ++K)
    if (F[K] == 0) storegenerator(++commen.NCommenGen, K);

  int kept = 0;
  for (int i = 1; i <= ns; ++i) {
    if (F[i] != 1) continue;
    ++kept;
    for (int isw = 1; isw <= comp.NComp; ++isw) {
      if (kept != i) {
        copyvek(rot(i, isw), rot(kept, isw), 36);
        copyvek(trans(i, isw), trans(kept, isw), 6);
      }
      matblock3(rot(kept, isw), &symm.SymmRot3(1, 1, kept, isw, p), nd);
    }
  }
  symm.NSymm = kept;
  commen.CommenSymmMade(p) = 1;

  if (List == 1 && commen.NCommenGen > 0) listing();
  // Saves the changed phase before comsym makes the caller's phase current again.
  savephase();
}

void unforeseen(const std::string& item, int& IErr) {
  fechybne(-1.f, -1.f, "unforeseen error during transformation of", item + ", please contact authors",
           0, 2);
  units.ErrFlag = 1;
  IErr = 1;
}

}  // namespace

bool closedinsupercell(const float* Dx4) {
  if (modul.NDimI < 1) return true;
  int L[3];
  return boxtranslation(Dx4, L);
}

void trsymmpartinsupercell(const float* Dx4, const float* Scale, float* T, int& IErr) {
  int L[3];
  if (!boxtranslation(Dx4, L)) {
    IErr = 1;
    return;
  }
  // With L = (0,0,2) and Scale 1/3, a component 0.5 becomes 2.5/3 = 0.8333. T may be the stored
  // vector itself, as for the centring vectors below.
  for (int k = 0; k < 3; ++k) T[k] = Scale[k] * (T[k] + static_cast<float>(L[k]));
  od0do1(T, T, 3);
  IErr = 0;
}

void comsym(int Phase, int List) {
  metrics.KPhaseSave = metrics.KPhase;
  const int first = Phase < 1 ? 1 : Phase;
  const int last = Phase < 1 ? metrics.NPhase : Phase;
  for (int p = first; p <= last; ++p) comsymphase(p, List);
  restorephase(metrics.KPhaseSave);
}

// Works on part 1 of the current phase in place. An error return does not undo the operators or
// vectors already converted.
void supersgtosupercellsg(int& IErr) {
  const int p = metrics.KPhase;
  const int d = modul.NDimI;
  float scale[3];
  for (int k = 0; k < 3; ++k) scale[k] = 1.f / static_cast<float>(commen.NCommen(k + 1, 1, p));
  const float* t0 = &commen.TZero(1, 1, p);
  int n = symm.NSymm;
  IErr = 0;

  // T starts at zero, so it comes back as the translation of the inversion in supercell
  // coordinates. If q = 1/3 along c and t0 = 1/3, then L = (0,0,1) and T = (0,0,1/3): the centre
  // is off the origin and must be written out as explicit operators.
  if (symm.ICentro == 1) {
    float t2[3] = {}, T[3] = {};
    for (int m = 0; m < d; ++m) t2[m] = 2.f * t0[m];
    trsymmpartinsupercell(t2, scale, T, IErr);
    if (IErr != 0) return unforeseen("inversion center", IErr);
    if (std::fabs(T[0]) + std::fabs(T[1]) + std::fabs(T[2]) > 0.0003f) {
      n = 2 * symm.NSymm;
      symm.ICentro = 2;
    }
  }

  for (int i = 1; i <= n; ++i) {
    // The negated copy is taken while slot i still holds the superspace operator; a few lines
    // later the slot is three-dimensional. NSymm keeps its old value until the loop ends, so the
    // copies are converted in turn but not copied again.
    if (i <= symm.NSymm && symm.NSymm < n) negatecopy(i, i + symm.NSymm, 1);
    normtr(trans(i), 1, true);
    float dx4[3];
    operatorshift(i, t0, dx4);
    float T[3] = {trans(i)[0], trans(i)[1], trans(i)[2]};
    trsymmpartinsupercell(dx4, scale, T, IErr);
    if (IErr != 0) return unforeseen("symmetry operator #" + std::to_string(i), IErr);
    float r3[9];
    // The block is taken out before the matrix is cleared, and goes back packed as 3 x 3 in the
    // first nine elements.
    matblock3(rot(i), r3, modul.NDim);
    setrealarrayto(rot(i), 36, 0.f);
    copyvek(r3, rot(i), 9);
    copyvek(r3, &symm.SymmRot3(1, 1, i, 1, p), 9);
    setrealarrayto(trans(i), 6, 0.f);
    copyvek(T, trans(i), 3);
  }
  symm.NSymm = n;

  for (int j = 1; j <= symm.NLattVec; ++j) {
    float dx4[3];
    centringshift(centr(j), dx4);
    trsymmpartinsupercell(dx4, scale, centr(j), IErr);
    if (IErr != 0) return unforeseen("centering vector #" + std::to_string(j), IErr);
    for (int m = 3; m < 6; ++m) centr(j)[m] = 0.f;
  }
  const int nold = symm.NLattVec;

  // Box translations with integral q.L are lattice translations of the structure and so centre the
  // supercell. For q = (1/2,1/2,0) in a 2 x 2 x 1 box, L = (1,1,0) gives 1 and adds (1/2,1/2,0).
  for (int c = 0; c < commen.NCommen(3, 1, p); ++c)
    for (int b = 0; b < commen.NCommen(2, 1, p); ++b)
      for (int a = 0; a < commen.NCommen(1, 1, p); ++a) {
        const float L[3] = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
        float x4[3];
        qbyx(L, x4, 1);
        bool lattice = true;
        for (int m = 0; m < d && lattice; ++m) lattice = nearinteger(x4[m]);
        if (!lattice) continue;
        float v[6] = {};
        for (int k = 0; k < 3; ++k) v[k] = L[k] * scale[k];
        od0do1(v, v, 3);
        bool present = false;
        for (int j = 1; j <= symm.NLattVec && !present; ++j) present = eqrv(centr(j), v, 3, 0.0001f);
        if (present) continue;
        if (symm.NLattVec >= MaxLattVec) {
          fechybne(-1.f, -1.f,
                   "maximun number of " + std::to_string(MaxLattVec) + " centring vectors exceeded",
                   "", 0, 2);
          units.ErrFlag = 1;
          IErr = 1;
          return;
        }
        ++symm.NLattVec;
        copyvek(v, centr(symm.NLattVec), 6);
      }

  int ierr = 0;
  em50completecentr(0, centr(1), symm.NLattVec, ierr);
  if (ierr != 0) {
    units.ErrFlag = 1;
    IErr = 1;
    return;
  }
  // The ratio uses the count after completion: one vector before and two after give 0.5.
  commen.SupercellCentrRatio = static_cast<float>(nold) / static_cast<float>(symm.NLattVec);
}

}  // namespace vorn
