/*
 * Transforms tensors of atomic displacements and converts their scales. indext and indexs fix how
 * vector positions map to matrix places, and the srot functions use them to write a matrix product
 * as one matrix acting on such a vector. The remaining functions read the metric fields of the
 * current phase, so setmet has to run before them; transtr needs just its arguments.
 */
#include "crystal/metrics/tensors.h"

#include <cmath>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/phaseswitch.h"
#include "platform/blocks/konst.h"

namespace vorn {

namespace {
// Element (i, j) of a 3 x 3 matrix stored by columns.
inline float el(const float* m, int i, int j) { return m[(j - 1) * 3 + i - 1]; }
}  // namespace

// Symmetric order 11, 22, 33, 12, 13, 23: k = 5 gives i = max(1, 1) = 1 and j = min(3, 3) = 3.
void indext(int k, int& i, int& j) {
  if (k <= 3) {
    i = j = k;
  } else {
    i = k - 4 > 1 ? k - 4 : 1;
    j = k - 2 < 3 ? k - 2 : 3;
  }
}

// Full matrix by columns: k = 2 is (2, 1) and k = 4 is (1, 2).
void indexs(int k, int& i, int& j) {
  i = (k - 1) % 3 + 1;
  j = (k - 1) / 3 + 1;
}

// r (6 x 6, by columns) takes the six components of a symmetric T to those of A T B^T.
void srotb(const float* a, const float* b, float* r) {
  for (int i = 1; i <= 6; ++i) {
    int i1, j1;
    indext(i, i1, j1);
    for (int k = 1; k <= 6; ++k) {
      int k1, k2;
      indext(k, k1, k2);
      // An off-diagonal component stands once in the vector for both of its matrix places.
      float x = el(a, i1, k1) * el(b, j1, k2);
      if (k1 != k2) x += el(a, i1, k2) * el(b, j1, k1);
      r[(k - 1) * 6 + i - 1] = x;
    }
  }
}

// The same product for a T of nine components, with no symmetry assumed, so each matrix place has
// its own column.
void srotss(const float* a, const float* b, float* r) {
  for (int i = 1; i <= 9; ++i) {
    int i1, j1;
    indexs(i, i1, j1);
    for (int k = 1; k <= 9; ++k) {
      int k1, k2;
      indexs(k, k1, k2);
      r[(k - 1) * 9 + i - 1] = el(a, i1, k1) * el(b, j1, k2);
    }
  }
}

// r (6 x 9) takes a matrix X, stored by columns, to the six components of A X^T + X B^T. On the
// diagonal i1 = j1 and both terms fall on one element, hence the zeroing and the +=.
void srots(const float* a, const float* b, float* r) {
  for (int i = 0; i < 54; ++i) r[i] = 0.f;
  for (int i = 1; i <= 6; ++i) {
    int i1, j1;
    indext(i, i1, j1);
    for (int m = 1; m <= 3; ++m) {
      r[((m - 1) * 3 + j1 - 1) * 6 + i - 1] += el(a, i1, m);
      r[((m - 1) * 3 + i1 - 1) * 6 + i - 1] += el(b, j1, m);
    }
  }
}

// r = M A, where the rotation M turns A v onto +z, so that r v = (0, 0, |A v|). v must not be
// zero, as its transformed length is a divisor.
void transtr(const float* v, const float* a, float* r) {
  float u[3];
  for (int i = 1; i <= 3; ++i)
    u[i - 1] = el(a, i, 1) * v[0] + el(a, i, 2) * v[1] + el(a, i, 3) * v[2];
  const float len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (float& x : u) x /= len;
  float m[9];
  if (u[2] <= -0.99999f) {
    // Pointing down -z the general form divides by zero: a half turn about x instead.
    m[0] = 1.f, m[1] = 0.f, m[2] = 0.f;
    m[3] = 0.f, m[4] = -1.f, m[5] = 0.f;
    m[6] = 0.f, m[7] = 0.f, m[8] = -1.f;
  } else {
    const float c = 1.f / (1.f + u[2]);
    m[0] = 1.f - c * u[0] * u[0], m[1] = -c * u[0] * u[1], m[2] = u[0];
    m[3] = -c * u[0] * u[1], m[4] = 1.f - c * u[1] * u[1], m[5] = u[1];
    m[6] = -u[0], m[7] = -u[1], m[8] = u[2];
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      r[(j - 1) * 3 + i - 1] =
          el(m, i, 1) * el(a, 1, j) + el(m, i, 2) * el(a, 2, j) + el(m, i, 3) * el(a, 3, j);
}

void crlsettraces(float* t, int isw) {
  const int ph = metrics.KPhase;
  const float* o = &metrics.OrthoMat(1, 1, isw, ph);
  const float* oi = &metrics.OrthoMatInv(1, 1, isw, ph);
  float w[9], tc[9];
  // c is written while a and b are still being read, so it must be a different array from both.
  auto product = [](const float* a, const float* b, float* c, bool bt) {
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        float s = 0.f;
        for (int k = 1; k <= 3; ++k) s += el(a, i, k) * (bt ? el(b, j, k) : el(b, k, j));
        c[(j - 1) * 3 + i - 1] = s;
      }
  };
  product(o, t, w, false);
  product(w, o, tc, true);
  // The trace is removed in Cartesian axes, where it is the plain diagonal sum: 3, 0, 0 becomes 2,
  // -1, -1.
  const float third = (tc[0] + tc[4] + tc[8]) / 3.f;
  tc[0] -= third;
  tc[4] -= third;
  tc[8] -= third;
  product(oi, tc, w, false);
  product(w, oi, t, true);
}

// B_eq = (4/3) sum beta_ij a_i.a_j: Fischer & Tillmanns, Acta Cryst. C44 (1988) 775.
void boueq(const float* beta, const float* sbeta, int iflag, float& beq, float& sbeq, int isw) {
  const int ph = metrics.KPhase;
  auto g = [&](int i, int j) { return metrics.MetricDir(i, j, isw, ph); };
  const float gd[6] = {g(1, 1), g(2, 2), g(3, 3), g(1, 2), g(1, 3), g(2, 3)};
  float s = 0.f, q = 0.f;
  for (int k = 0; k < 6; ++k) {
    // Off-diagonal terms occur twice in the full sum, so their errors enter the variance with the
    // factor 4; correlations between components are not included.
    const float f = k < 3 ? 1.f : 2.f;
    s += f * beta[k] * gd[k];
    const float e = sbeta[k] * gd[k];
    q += f * f * e * e;
  }
  beq = 4.f / 3.f * s;
  sbeq = 4.f / 3.f * std::sqrt(q);
  if (iflag == 0) {
    beq /= konst.EightPiSq;
    sbeq /= konst.EightPiSq;
  }
}

namespace {

void convertadp(int iphase, bool tobeta) {
  // All phases' atoms are visited: the counts of the current phase alone would leave the
  // atoms of later phases unconverted.
  const int nind = cm4.NAtInd, nmol = cm4.NAtMol;
  auto convert = [&](int i) {
    // The factors below come from the current phase. With iphase 0 it follows each atom; a
    // non-zero iphase is only a filter and must already be the current phase.
    if (iphase == 0) {
      restorephase(cm4.AtPhase(i));
    } else if (cm4.AtPhase(i) != iphase) {
      return;
    }
    if (cm4.AdpInB != 0) return;
    // Types below 2 hold a single isotropic value, which needs no cell factor.
    if (cm4.AdpType(i) < 2) {
      cm4.Beta(1, i) = tobeta ? cm4.Beta(1, i) * konst.EightPiSq : cm4.Beta(1, i) / konst.EightPiSq;
      return;
    }
    const int nw = cm4.NWave(i, 3);
    // Part 0 is an atom outside the composite parts: it takes the first part's cell.
    const int part = cm4.AtPart(i) >= 1 && cm4.AtPart(i) <= MaxComp ? cm4.AtPart(i) : 1;
    for (int j = 1; j <= 6; ++j) {
      const float f = metrics.UToBetaFactor(j, part, metrics.KPhase);
      const float r = tobeta ? f : 1.f / f;
      cm4.Beta(j, i) *= r;
      // The modulation waves are amplitudes of the same components and take the same factor as the
      // mean value.
      for (int w = 1; w <= nw; ++w) {
        cm4.AdpSin(j, w, i) *= r;
        cm4.AdpCos(j, w, i) *= r;
      }
    }
  };
  for (int i = 1; i <= nind; ++i) convert(i);
  // Atoms of molecules are stored from index 501, apart from the independent ones.
  for (int i = 501; i <= 500 + nmol; ++i) convert(i);
  if (iphase == 0) restorephase(metrics.KPhaseBasic);
}

}  // namespace

// Nothing records which scale the values are in, so two calls without betatou between them apply
// the factor twice.
void utobeta(int iphase) { convertadp(iphase, true); }

void betatou(int iphase) { convertadp(iphase, false); }

}  // namespace vorn
