/*
 * Provides the random parameter sets behind a Monte-Carlo error map. conreadm85 reads the
 * covariances, keeps the part that belongs to the atoms in use and factorises it; conhitmc then
 * writes correlated draws into the model and obnova puts the refined values back. The three find
 * the parameters by the same walk over atoms and keys, and the n-th one found is matched with the
 * n-th stored value. Therefore pdf.AtomUsed and the keys must stay unchanged from the reading to
 * the last restore.
 */
#include "contour/density/conreadm85.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/density/gramcharlier.h"
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/maths/random.h"
#include "platform/blocks/units.h"
#include "refine/commands/equation.h"
#include "refine/solve/inver.h"
#include "refine/commands/kdoco.h"
#include "platform/blocks/file.h"

namespace vorn {

namespace {

constexpr int M85 = 85;
constexpr int MaxRedraws = 1000;

bool used(int a) {
  return a >= 1 && a <= static_cast<int>(pdf.AtomUsed.size()) && pdf.AtomUsed[a - 1] != 0;
}

// The equation records of .m85 into the equation store.
bool readequations(int unit) {
  // Equations come first in the file, so reading them also moves the unit to the first covariance
  // row. The counts are checked against the store before anything is written by them.
  std::string rec;
  if (unitreadbinary(unit, rec) != UnitOk || rec.size() < 4) return false;
  int32_t neq = 0;
  std::memcpy(&neq, rec.data(), 4);
  if (neq < 0 || neq > MxEq) return false;
  equation.NEq = neq;
  for (int e = 1; e <= neq; ++e) {
    if (unitreadbinary(unit, rec) != UnitOk || rec.size() < 12) return false;
    int32_t dep = 0, nind = 0;
    float c = 0.f;
    std::memcpy(&dep, rec.data(), 4);
    std::memcpy(&c, rec.data() + 4, 4);
    std::memcpy(&nind, rec.data() + 8, 4);
    if (nind > MxEqTerms) return false;
    equation.EqDep(e) = dep;
    equation.EqConst(e) = c;
    equation.EqNInd(e) = nind;
    for (int t = 1; t <= nind; ++t) {
      if (unitreadbinary(unit, rec) != UnitOk || rec.size() < 8) return false;
      int32_t ind = 0;
      float coef = 0.f;
      std::memcpy(&ind, rec.data(), 4);
      std::memcpy(&coef, rec.data() + 4, 4);
      equation.EqInd(t, e) = ind;
      equation.EqCoef(t, e) = coef;
    }
  }
  return true;
}

// Switches the error map off after a failure. The zeroed count makes the parameter dialog offer
// 1000 steps again.
void failurereset() {
  covar.MCCycles = 0;
  covar.MCOn = 0;
  units.ErrFlag = 0;
  unitclose(M85);
}

float value(int k) {
  std::string at, par;
  float v = 0.f, s = 0.f;
  kdoco(k, at, par, 1, v, s);
  return v;
}

// Stores v into parameter k, keeping its standard uncertainty.
void store(int k, float v) {
  std::string at, par;
  float old = 0.f, s = 0.f;
  // Read first only to obtain s, which the writing call needs back unchanged.
  kdoco(k, at, par, 1, old, s);
  kdoco(k, at, par, -1, v, s);
}

bool positivedefinite(int a) {
  if (cm4.AdpType(a) < 2) return true;
  const float b11 = cm4.Beta(1, a), b22 = cm4.Beta(2, a), b33 = cm4.Beta(3, a);
  const float b12 = cm4.Beta(4, a), b13 = cm4.Beta(5, a), b23 = cm4.Beta(6, a);
  // The three leading minors must be positive. Atoms with AdpType below 2 have passed already
  // without a test.
  return b11 > 0.f && b11 * b22 - b12 * b12 > 0.f &&
         b11 * b22 * b33 + 2.f * b12 * b13 * b23 - b11 * b23 * b23 - b22 * b13 * b13 -
                 b33 * b12 * b12 > 0.f;
}

void applyequations() {
  for (int i = 1; i <= equation.NEq; ++i) apeqc(i);
}

}  // namespace

bool conreadm85() {
  openfile(M85, structurebase() + ".m85", "unformatted", "old");
  if (units.ErrFlag != 0) {
    failurereset();
    return false;
  }
  auto readfailure = [] {
    fereaderror(M85);
    failurereset();
    return false;
  };
  if (!readequations(M85)) return readfailure();
  std::vector<float> row;
  // Only parameters with key 1 have rows. The rows before those of the atoms are read just to get
  // past them, yet their columns still count in each later row.
  int npre = 0;
  for (int k = 1; k < KeyAtomFirst; ++k)
    if (keys.Key(k) == 1) ++npre;
  for (int k = 1; k <= npre; ++k)
    if (!m85readrow(M85, row)) return readfailure();
  std::vector<int> selected;  // positions r of the selected parameters among the atoms' ones
  int r = 0, s = 0;
  for (int a = 1; a <= cm4.NAtInd; ++a) {
    for (int k = cm4.AtParFirst(a); k < cm4.AtParFirst(a) + cm4.AtParCount(a); ++k) {
      if (keys.Key(k) != 1) continue;
      ++r;
      // The row has to reach its diagonal: with npre = 3, the second refined atom parameter needs
      // at least 5 elements.
      if (!m85readrow(M85, row) || static_cast<int>(row.size()) < npre + r) return readfailure();
      // Rows of atoms not in use are read and counted in r, so the column positions in selected
      // remain right.
      if (!used(a)) continue;
      if (++s > ConMaxCovPar) {
        fechybne(-1.f, -1.f, "the maximum number " + std::to_string(ConMaxCovPar) + " of random variables exceeded",
                 "error map resp. curve will not be calculated", 0, 2);
        failurereset();
        return false;
      }
      covar.MCParValue(s) = value(k);
      selected.push_back(r);
      // Row s of the submatrix, factorised in place.
      const int b = (s - 1) * s / 2;
      for (int j = 1; j <= s; ++j) covar.CholFactor(b + j) = row[npre + selected[j - 1] - 1];
      for (int j = 1; j < s; ++j) {
        const int bj = (j - 1) * j / 2;
        // Cholesky step: the products of the finished rows are subtracted, in double to limit
        // rounding, then divided by the diagonal of row j.
        double x = covar.CholFactor(b + j);
        for (int l = 1; l < j; ++l) x -= double(covar.CholFactor(bj + l)) * covar.CholFactor(b + l);
        covar.CholFactor(b + j) = static_cast<float>(x / covar.CholFactor(bj + j));
      }
      double d = covar.CholFactor(b + s);
      for (int l = 1; l < s; ++l) d -= double(covar.CholFactor(b + l)) * covar.CholFactor(b + l);
      // Written as a negation so that a NaN is refused too.
      if (!(d > 0.)) {
        fechybne(-1.f, -1.f, "the covariance matrix of the parameters isn't positive definite",
                 "error map resp. curve will not be calculated", 0, 2);
        failurereset();
        return false;
      }
      covar.CholFactor(b + s) = static_cast<float>(std::sqrt(d));
    }
  }
  unitclose(M85);
  return true;
}

bool conhitmc(int* failed) {
  for (int attempt = 1; attempt <= MaxRedraws; ++attempt) {
    int n = 0;
    bool ok = true;
    for (int a = 1; a <= cm4.NAtInd; ++a) {
      if (!used(a)) continue;
      for (int k = cm4.AtParFirst(a); k < cm4.AtParFirst(a) + cm4.AtParCount(a); ++k) {
        if (keys.Key(k) != 1 || n >= ConMaxCovPar) continue;
        ++n;
        // The deviate has to be stored before fsum(n), since row n of the factor includes its own
        // diagonal term.
        covar.MCDeviate(n) = gasdev();
        store(k, covar.MCParValue(n) + fsum(n));
      }
      // One bad tensor discards the whole draw and the next attempt starts again at the first
      // atom. Multipole models skip this test.
      if (baskeys.MultipoleModel == 0 && !positivedefinite(a)) {
        ok = false;
        if (failed) *failed = a;
        break;
      }
    }
    if (ok) {
      // Only an accepted draw reaches the equations, which bring the dependent parameters into
      // line with it.
      applyequations();
      return true;
    }
  }
  // The model still holds the last rejected draw at this point, so the refined values are put
  // back.
  obnova();
  return false;
}

void obnova() {
  int n = 0;
  for (int a = 1; a <= cm4.NAtInd; ++a) {
    if (!used(a)) continue;
    // n advances only for refined parameters, in the order in which conreadm85 stored them.
    for (int k = cm4.AtParFirst(a); k < cm4.AtParFirst(a) + cm4.AtParCount(a); ++k)
      if (keys.Key(k) == 1 && n < ConMaxCovPar) store(k, covar.MCParValue(++n));
  }
  applyequations();
}

}  // namespace vorn
