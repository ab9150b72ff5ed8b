#include "crystal/metrics/setmet.h"

#include <cmath>
#include <string>

#include "crystal/basic.h"
#include "crystal/metrics/recip.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"

namespace vorn {

namespace {

// Right angles keep an exact zero cosine, not 6e-17 or -4e-8.
float cutcos(float c) { return std::fabs(c) <= 1e-6f ? 0.f : c; }

void fail(int klist, const char* text, int part) {
  std::string second;
  if (part > 1) second = std::to_string(part) + nty(part) + " composite part";
  fechybne(-1.f, -1.f, text, second, klist, 2);
  units.ErrFlag = 1;
}

// 3 x 3 matrices stored by columns.
void mul3(const float* a, const float* b, float* c) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      c[j * 3 + i] = a[i] * b[j * 3] + a[3 + i] * b[j * 3 + 1] + a[6 + i] * b[j * 3 + 2];
}

float nearest(float x) { return std::round(x); }

// The place of one part's cell in the blocks, with the cosines of its direct angles.
struct PartCell {
  int part, ph, nd, d;
  float* g;    // direct metric tensor
  float* gs;   // reciprocal metric tensor
  float* rec;  // reciprocal cell
  float* dir;  // direct cell
  float cosines[3];
};

// Part 1: unit W and Z, the cosines, the reciprocal cell and the volume, the metric tensors;
// false for a cell that is none.
bool partone(int klist, PartCell& pc) {
  Metrics& m = metrics;
  const int ph = pc.ph, nd = pc.nd;
  float* g = pc.g;
  float* gs = pc.gs;
  float* rec = pc.rec;
  float* dir = pc.dir;
  float* w = &comp.WMat(1, 1, ph);
  float* wi = &comp.WMatInv(1, 1, ph);
  for (int k = 0; k < nd * nd; ++k) w[k] = wi[k] = 0.f;
  for (int i = 0; i < nd; ++i) w[i * nd + i] = wi[i * nd + i] = 1.f;
  float* z = &comp.ZMat(1, 1, 1, ph);
  float* zi = &comp.ZMatInv(1, 1, 1, ph);
  for (int k = 0; k < 9; ++k) z[k] = zi[k] = (k % 4 == 0) ? 1.f : 0.f;

  for (int i = 1; i <= 3; ++i) {
    const float c = cutcos(std::cos(dir[2 + i] * konst.ToRad));
    const float s = std::sqrt(1.f - c * c);
    pc.cosines[i - 1] = c;
    m.CellCos(ph, i) = c;
    m.CellSin(ph, i) = s;
    m.CellCot(ph, i) = c / s;
    rec[i - 1] = dir[i - 1];
    rec[2 + i] = c;
  }
  float vol = 0.f;
  recip(rec, rec, vol);
  m.CellVolume(1, ph) = vol;
  if (vol <= 0.f) {
    fail(klist, "wrong cell parameters", 1);
    return false;
  }
  m.CellVolOverABC(ph) = vol / (dir[0] * dir[1] * dir[2]);
  m.CellRecVolInv(ph) = 1.f / (rec[0] * rec[1] * rec[2] * vol);
  for (int i = 1; i <= 3; ++i) {
    const float c = rec[2 + i], s = std::sqrt(1.f - c * c);
    m.CellRecCos(ph, i) = c;
    m.CellRecSin(ph, i) = s;
    m.CellRecCot(ph, i) = c / s;
  }
  const float* cosines = pc.cosines;
  g[0] = dir[0] * dir[0];
  g[4] = dir[1] * dir[1];
  g[8] = dir[2] * dir[2];
  g[1] = g[3] = dir[0] * dir[1] * cosines[2];
  g[2] = g[6] = dir[0] * dir[2] * cosines[1];
  g[5] = g[7] = dir[1] * dir[2] * cosines[0];
  float det = 0.f;
  matinv(g, gs, det, 3);
  if (det <= 0.f) {
    fail(klist, "wrong cell parameters", 1);
    return false;
  }
  if (commen.ICommen > 0)
    commen.NCommenTotal(1, ph) = commen.NCommen(1, 1, ph) * commen.NCommen(2, 1, ph) * commen.NCommen(3, 1, ph);
  return true;
}

// A composite part from its W matrix: Z (the part's reciprocal axes in the basis of part 1),
// its supercell for a commensurate structure and its metric tensors G*_part = Z G*_1 Z^T;
// false for a singular W or a metric that is not positive definite.
bool compositemetric(int klist, const PartCell& pc, float* z, float* zi) {
  const int part = pc.part, ph = pc.ph, nd = pc.nd, d = pc.d;
  const float* w = &comp.WMat(1, part, ph);
  auto W = [&](int i, int j) { return w[(j - 1) * nd + i - 1]; };
  auto q1 = [&](int a, int mv) { return modul.QVec(a, mv, 1, ph); };
  float det = 0.f;
  matinv(w, &comp.WMatInv(1, part, ph), det, nd);
  if (det == 0.f) {
    fail(klist, "the W-matrix is singular", part);
    return false;
  }
  // Rows of Z: the part's reciprocal axes in the basis of part 1.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      float s = W(i, j);
      for (int mv = 1; mv <= d; ++mv) s += W(i, 3 + mv) * q1(j, mv);
      z[(j - 1) * 3 + i - 1] = s;
    }
  if (commen.ICommen > 0) {
    int total = 1;
    for (int i = 1; i <= 3; ++i) {
      const int n =
          static_cast<int>(nearest(static_cast<float>(commen.NCommen(i, 1, ph)) * z[(i - 1) * 3 + i - 1]));
      commen.NCommen(i, part, ph) = n;
      total *= n;
    }
    commen.NCommenTotal(part, ph) = total;
  }
  matinv(z, zi, det, 3);
  if (det == 0.f) {
    fail(klist, "the W-matrix is incorrect", part);
    return false;
  }
  // G*_part = Z G*_1 Z^T
  float zt[9], tmp[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) zt[j * 3 + i] = z[i * 3 + j];
  mul3(z, &metrics.MetricRec(1, 1, 1, ph), tmp);
  mul3(tmp, zt, pc.gs);
  matinv(pc.gs, pc.g, det, 3);
  if (det <= 0.f) {
    fail(klist, "metric tensor isn't positive definite", part);
    return false;
  }
  metrics.CellVolume(part, ph) = 1.f / std::sqrt(det);
  return true;
}

// A composite part's cells from its metric tensors, its modulation vectors in its own
// reciprocal basis (rows of T times Z^-1) and, when commensurate, its section origin.
void compositecell(PartCell& pc, const float* zi) {
  const int part = pc.part, ph = pc.ph, nd = pc.nd, d = pc.d;
  const float* g = pc.g;
  const float* gs = pc.gs;
  float* rec = pc.rec;
  float* dir = pc.dir;
  const float* w = &comp.WMat(1, part, ph);
  auto W = [&](int i, int j) { return w[(j - 1) * nd + i - 1]; };
  auto q1 = [&](int a, int mv) { return modul.QVec(a, mv, 1, ph); };
  for (int i = 1; i <= 3; ++i) {
    rec[i - 1] = std::sqrt(gs[(i - 1) * 3 + i - 1]);
    dir[i - 1] = std::sqrt(g[(i - 1) * 3 + i - 1]);
  }
  static const int pair[3][2] = {{2, 3}, {1, 3}, {1, 2}};
  for (int k = 0; k < 3; ++k) {
    const int i = pair[k][0], j = pair[k][1];
    rec[3 + k] = gs[(j - 1) * 3 + i - 1] / (rec[i - 1] * rec[j - 1]);
    pc.cosines[k] = cutcos(g[(j - 1) * 3 + i - 1] / (dir[i - 1] * dir[j - 1]));
    dir[3 + k] = std::acos(pc.cosines[k]) / konst.ToRad;
  }
  // Modulation vectors of the part in its own reciprocal basis: rows of T times Z^-1.
  float qv[3][3] = {};  // qv[m][k]
  for (int mv = 1; mv <= d; ++mv) {
    float t[3];
    for (int j = 1; j <= 3; ++j) {
      float s = W(3 + mv, j);
      for (int n = 1; n <= d; ++n) s += W(3 + mv, 3 + n) * q1(j, n);
      t[j - 1] = s;
    }
    for (int k = 1; k <= 3; ++k) {
      float s = 0.f;
      for (int j = 1; j <= 3; ++j) s += t[j - 1] * zi[(k - 1) * 3 + j - 1];
      qv[mv - 1][k - 1] = s;
    }
  }
  for (int mv = 1; mv <= d; ++mv)
    for (int k = 1; k <= 3; ++k) modul.QVec(k, mv, part, ph) = qv[mv - 1][k - 1];
  if (commen.ICommen > 0 && d >= 1) {
    // Section origin of the part: t_part,m = x_part,3+m - q_part,m . x_part for the point
    // x = 0 of internal coordinates t (for d = 1 the one-element form).
    float t0[3];
    for (int mv = 1; mv <= d; ++mv) {
      float s = 0.f;
      for (int n = 1; n <= d; ++n) {
        float mmn = W(3 + mv, 3 + n);
        for (int c = 1; c <= 3; ++c) mmn -= qv[mv - 1][c - 1] * W(c, 3 + n);
        s += mmn * commen.TZero(n, 1, ph);
      }
      t0[mv - 1] = s;
    }
    for (int mv = 1; mv <= d; ++mv) commen.TZero(mv, part, ph) = t0[mv - 1];
  }
}

// A commensurate part: for each modulation vector the multiple up to the supercell that comes
// nearest to a lattice vector.
void qperiods(int part, int ph, int d) {
  for (int mv = 1; mv <= d; ++mv) {
    commen.QPeriod(mv, part, ph) = 1;
    float best = 1.f;
    for (int j = 1; j <= commen.NCommenTotal(part, ph); ++j) {
      float dev = 0.f;
      for (int c = 1; c <= 3; ++c) {
        const float q = modul.QVec(c, mv, part, ph);
        if (q == 0.f) continue;
        const float x = static_cast<float>(j) * q;
        const float e = std::fabs(x - nearest(x));
        if (e > dev) dev = e;
      }
      if (dev < best) {
        best = dev;
        commen.QPeriod(mv, part, ph) = j;
      }
    }
  }
}

// The coefficients of (sin(theta)/lambda)^2 and of beta from U of the part.
void reciprocalcoefs(int part, int ph, const float* rec) {
  Metrics& m = metrics;
  float* sc = &m.SinThLCoef(1, part, ph);
  float* ub = &m.UToBetaFactor(1, part, ph);
  sc[0] = rec[0] * rec[0] / 4.f;
  sc[1] = rec[1] * rec[1] / 4.f;
  sc[2] = rec[2] * rec[2] / 4.f;
  sc[3] = rec[0] * rec[1] * rec[5] / 2.f;
  sc[4] = rec[0] * rec[2] * rec[4] / 2.f;
  sc[5] = rec[1] * rec[2] * rec[3] / 2.f;
  // beta_ij = 2 pi^2 a*_i a*_j U_ij: Trueblood et al., Acta Cryst. A52 (1996) 770.
  ub[0] = kTwoPiSqF * rec[0] * rec[0];
  ub[1] = kTwoPiSqF * rec[1] * rec[1];
  ub[2] = kTwoPiSqF * rec[2] * rec[2];
  ub[3] = kTwoPiSqF * rec[0] * rec[1];
  ub[4] = kTwoPiSqF * rec[0] * rec[2];
  ub[5] = kTwoPiSqF * rec[1] * rec[2];
}

// The orthogonalisation matrix of the part and its inverse.
void orthomatrix(const PartCell& pc) {
  Metrics& m = metrics;
  const float* dir = pc.dir;
  // x along a, y in the a-b plane: Giacovazzo, Fundamentals of Crystallography, 2nd ed., p. 75.
  const float ca = pc.cosines[0], cb = pc.cosines[1], cg = pc.cosines[2];
  const float sb = std::sqrt(1.f - cb * cb), sg = std::sqrt(1.f - cg * cg);
  const float s = (ca - cb * cg) / sg;
  const float r = s / sb;
  float* o = &m.OrthoMat(1, 1, pc.part, pc.ph);
  o[0] = dir[0], o[1] = 0.f, o[2] = 0.f;
  o[3] = dir[1] * cg, o[4] = dir[1] * sg, o[5] = 0.f;
  o[6] = dir[2] * cb, o[7] = dir[2] * s, o[8] = dir[2] * sb * std::sqrt(1.f - r * r);
  float det = 0.f;
  matinv(o, &m.OrthoMatInv(1, 1, pc.part, pc.ph), det, 3);
}

// Reciprocal metric of the superspace basis a*, b*, c*, q1 .. qd of part 1.
void supermetric(int ph, int nd) {
  float* sup = &metrics.MetricRecSuper(1, ph);
  const float* gs = &metrics.MetricRec(1, 1, 1, ph);
  auto q = [&](int a, int mv) { return modul.QVec(a, mv, 1, ph); };
  for (int j = 1; j <= nd; ++j) {
    for (int i = 1; i <= j; ++i) {
      float v = 0.f;
      if (j <= 3) {
        v = gs[(j - 1) * 3 + i - 1];
      } else if (i <= 3) {
        for (int k = 1; k <= 3; ++k) v += gs[(k - 1) * 3 + i - 1] * q(k, j - 3);
      } else {
        for (int a = 1; a <= 3; ++a) {
          float gq = 0.f;
          for (int k = 1; k <= 3; ++k) gq += gs[(k - 1) * 3 + a - 1] * q(k, j - 3);
          v += q(a, i - 3) * gq;
        }
      }
      sup[(j - 1) * nd + i - 1] = v;
      sup[(i - 1) * nd + j - 1] = v;
    }
  }
}

}  // namespace

void setmet(int klist) {
  const int ph = metrics.KPhase, nd = modul.NDim, d = modul.NDimI;
  const int ncomp = comp.NComp;
  Metrics& m = metrics;
  for (int part = 1; part <= ncomp; ++part) {
    float savedir[9], saverec[9];
    const bool freeze = m.UpdateMetricTensors == 0;
    if (freeze) {
      for (int k = 0; k < 9; ++k) {
        savedir[k] = (&m.MetricDir(1, 1, part, ph))[k];
        saverec[k] = (&m.MetricRec(1, 1, part, ph))[k];
      }
    }
    PartCell pc{part, ph, nd, d, &m.MetricDir(1, 1, part, ph), &m.MetricRec(1, 1, part, ph),
                &m.CellRec(1, part, ph), &m.CellDir(1, part, ph), {}};
    if (part == 1) {
      if (!partone(klist, pc)) return;
    } else {
      float* z = &comp.ZMat(1, 1, part, ph);
      float* zi = &comp.ZMatInv(1, 1, part, ph);
      if (!compositemetric(klist, pc, z, zi)) return;
      compositecell(pc, zi);
    }
    if (commen.ICommen > 0) qperiods(part, ph, d);
    reciprocalcoefs(part, ph, pc.rec);
    if (!freeze) {
      orthomatrix(pc);
    } else {
      for (int k = 0; k < 9; ++k) {
        pc.g[k] = savedir[k];
        pc.gs[k] = saverec[k];
      }
    }
  }
  if (ncomp < 1) return;
  supermetric(ph, nd);
}

}  // namespace vorn
