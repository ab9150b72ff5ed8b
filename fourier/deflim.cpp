/*
 * Finds, for each composite part, the direction of the map sections and the smallest ranges of the
 * axes that symmetry leaves independent. deflim collects the operators that only keep or reverse
 * axes, nascs adds their inverted partners and nascen the lattice centrings. setlim then turns the
 * finished list into limits. The signs and translations are parallel lists that must grow
 * together, which append ensures while refusing duplicates.
 */
#include "fourier/deflim.h"

#include <cmath>

#include "crystal/model/comp.h"
#include "crystal/symmetry/normcentr.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

bool present(const DiagSigns& signs, const DiagTrans& trans, const std::array<int, 3>& s,
             const std::array<float, 3>& t) {
  for (std::size_t i = 0; i < signs.size(); ++i) {
    if (signs[i] != s) continue;
    bool same = true;
    for (int j = 0; j < 3; ++j)
      if (std::fabs(trans[i][j] - t[j]) > 0.0001f) same = false;
    if (same) return true;
  }
  return false;
}

void append(DiagSigns& signs, DiagTrans& trans, const std::array<int, 3>& s, std::array<float, 3> t) {
  od0do1(t.data(), t.data(), 3);
  if (present(signs, trans, s, t)) return;
  signs.push_back(s);
  trans.push_back(t);
}

}  // namespace

void nascs(DiagSigns& signs, DiagTrans& trans, int& n) {
  // The count is fixed beforehand because append lengthens the list during the loop.
  const int first = n;
  for (int i = 0; i < first; ++i) {
    std::array<int, 3> s = signs[i];
    std::array<float, 3> t = trans[i];
    for (int j = 0; j < 3; ++j) {
      s[j] = -s[j];
      t[j] = 1.f - t[j];
    }
    append(signs, trans, s, t);
  }
  n = static_cast<int>(signs.size());
}

void nascen(DiagSigns& signs, DiagTrans& trans, int part, int n, int& m) {
  const int kp = metrics.KPhase;
  for (int v = 2; v <= symm.NLattVec; ++v)
    for (int i = 0; i < n; ++i) {
      std::array<float, 3> t = trans[i];
      for (int j = 0; j < 3; ++j) t[j] += symm.CentrVec(j + 1, v, part, kp);
      append(signs, trans, signs[i], t);
    }
  m = static_cast<int>(signs.size());
}

void setlim(const DiagSigns& signs, const DiagTrans& trans, int n, int part) {
  const int kp = metrics.KPhase;
  const float step = fourreal(FourStep);
  float q[3];
  for (int a = 0; a < 3; ++a) {
    int c = 0;
    for (int i = 0; i < n; ++i)
      if (trans[i][a] == 0.f) ++c;
    // Estimates the grid points along the axis: length 10, step 0.25 and 2 of 4 operators without
    // translation give 20. The axis with the fewest becomes the section axis.
    q[a] = metrics.CellDir(a + 1, part, kp) * static_cast<float>(c) / (step * static_cast<float>(n));
  }
  // With no usable axis the sections run along the third axis.
  int s = 2;
  float least = 9999.f;
  for (int a = 0; a < 3; ++a)
    if (q[a] < least) {
      least = q[a];
      s = a;
    }
  static const int orient[3] = {231, 312, 123};
  mezefou.IndOrient(part) = orient[s];
  const int ndim = modul.NDim;
  if (ndim > 3) {
    const int d = ndim - 3;
    int p10 = 1;
    for (int i = 0; i < d; ++i) p10 *= 10;
    // Adds the digits of the further axes: 231 becomes 2314 in four dimensions and 23145 in five.
    mezefou.IndOrient(part) = mezefou.IndOrient(part) * p10 + static_cast<int>(0.456f * static_cast<float>(p10));
    for (int a = 4; a <= ndim; ++a) {
      mezefou.IndFirst(a, part) = 0.f;
      mezefou.IndLast(a, part) = 1.f;
    }
  }
  std::vector<bool> isfree(static_cast<std::size_t>(n), true);
  // Starts with the section axis. An operator that changes the coordinate is spent on this axis
  // and cannot shorten a later one. The identity must be in the list, since it keeps nfree above
  // zero.
  for (int r = 0; r < 3; ++r) {
    const int a = (s + r) % 3;
    int nfree = 0, k = 0;
    float tmin = 11.f;
    for (int i = 0; i < n; ++i) {
      if (!isfree[i]) continue;
      ++nfree;
      if (signs[i][a] == 1 && trans[i][a] == 0.f) {
        ++k;
      } else {
        if (signs[i][a] == -1 && trans[i][a] < tmin) tmin = trans[i][a];
        isfree[i] = false;
      }
    }
    if (tmin > 10.f) tmin = 0.f;
    mezefou.IndFirst(a + 1, part) = tmin / 2.f;
    // With two operators, one of them reversing the axis with translation 0.5, tmin / 2 is 0.25
    // and k / nfree is 1/2, so the range is 0.25 to 0.75.
    mezefou.IndLast(a + 1, part) = tmin / 2.f + static_cast<float>(k) / static_cast<float>(nfree);
  }
}

void deflim() {
  const int kp = metrics.KPhase;
  for (int p = 1; p <= comp.NComp && p <= MaxMapParts; ++p) {
    DiagSigns signs;
    DiagTrans trans;
    for (int is = 1; is <= symm.NSymm; ++is) {
      std::array<int, 3> s{};
      std::array<float, 3> t{};
      bool diagonal = true;
      for (int j = 1; j <= 3 && diagonal; ++j) {
        const float d = symm.SymmRot3(j, j, is, p, kp);
        if (d == 0.f) diagonal = false;
        for (int m = 1; m <= 3; ++m)
          if (m != j && std::fabs(symm.SymmRot3(j, m, is, p, kp)) > 0.01f) diagonal = false;
        s[j - 1] = static_cast<int>(std::lround(d));
        // A Patterson map takes no translations and is given a centre below, whatever the
        // structure has.
        t[j - 1] = klicef.PattersonRun ? 0.f : symm.SymmTrans(j, is, p, kp);
      }
      if (diagonal) append(signs, trans, s, t);
    }
    int n = static_cast<int>(signs.size());
    if (symm.ICentro == 1 || klicef.PattersonRun) nascs(signs, trans, n);
    int m = 0;
    nascen(signs, trans, p, n, m);
    setlim(signs, trans, m, p);
  }
}

}  // namespace vorn
