/*
 * Carries the derivatives of the atoms placed by molecular positions back to the parameters they
 * were built from, by the chain rule and in place in derivs.DA. dsetmol first clears the records
 * of the model atoms and positions, then transfer adds each positioned atom's share to both. Next,
 * point-group images are folded onto their independent model atoms, and last, the translation
 * derivatives of anchored positions go to the anchor atoms. The order matters: each stage reads
 * sums that the stage before it has to have finished.
 */
#include "refine/constraints/dsetmol.h"

#include <algorithm>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/strings/fixedstrings.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

// Counts the places of atom i's record up to the end of group g, so AtParFirst(i) plus the result
// is the first place after that group.
int atomends(int i, int g) {
  int nw[7];
  for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(i, k);
  int ends[10];
  atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
  return ends[g];
}

struct PosEnds {
  int e[8];
  explicit PosEnds(int J) {
    // Positions are numbered in blocks of 20 per molecule: J = 20 belongs to molecule 1, J = 21 to
    // molecule 2.
    const int m = (J - 1) / 20 + 1;
    poskeygroups(molecp.MolTls(m), molecp.PosNOcc(J), molecp.PosNPos(J), molecp.PosNTls(J), e);
  }
};

void zero(float* der, int first, int count) { std::fill(der + first, der + first + count, 0.f); }

// v (n) times the n x m matrix a stored by columns: the row vector v a.
void rowtimes(const float* v, const float* a, int n, int m, float* out) {
  // Assigns out rather than adding to it, and still reads v while writing, so the two must not
  // overlap.
  for (int j = 0; j < m; ++j) {
    float s = 0.f;
    for (int i = 0; i < n; ++i) s += v[i] * a[j * n + i];
    out[j] = s;
  }
}

// d (3) times the 3 x 3 matrix m by columns, dotted with g (3): g . (m d).
float dotproduct(const float* m, const float* d, const float* g, int n) {
  float s = 0.f;
  for (int i = 0; i < n; ++i) {
    float w = 0.f;
    for (int l = 0; l < n; ++l) w += m[l * n + i] * d[l];
    s += w * g[i];
  }
  return s;
}

// Steps 1 to 4 for model atom a at position J through its positioned atom b.
void transfer(float* der, int a, int b, int J, int m) {
  const int pa = cm4.AtParFirst(a), pb = cm4.AtParFirst(b), pp = molecp.PosParFirst(J);
  const bool tls = molecp.MolTls(m) > 0;
  const PosEnds pe(J);
  // The positioned atom's occupancy is the product of the two, so each factor's derivative is
  // scaled by the other. With 0.5 for the model atom, 0.8 for the position and a derivative of 10,
  // the model atom gains 8 and the position 5.
  der[pa] += molecp.PosAi(J) * der[pb];
  der[pp] += cm4.Ai(a) * der[pb];

  const float* R = &molecd.RotMol(1, 1, J);
  const float* dr[3] = {&molecd.DRotPhi(1, 1, J), &molecd.DRotChi(1, 1, J), &molecd.DRotPsi(1, 1, J)};
  const float* dt[3] = {&molecd.DAdpRotPhi(1, 1, J), &molecd.DAdpRotChi(1, 1, J), &molecd.DAdpRotPsi(1, 1, J)};
  float d[3];
  // The rotation acts about the molecule's reference point, so the angle derivatives need the
  // atom's offset from it, not its bare coordinates.
  for (int l = 1; l <= 3; ++l) d[l - 1] = cm4.AtX(l, a) - molecp.MolRefPoint(l, m);
  const float* gx = der + pb + 1;
  for (int q = 0; q < 3; ++q) der[pp + 1 + q] += dotproduct(dr[q], d, gx, 3);
  float back[3];
  // Multiplying from the left by the row gx applies the transposed rotation, which takes the
  // derivative back into the model's frame; the translation below needs no such step.
  rowtimes(gx, R, 3, 3, back);
  for (int l = 0; l < 3; ++l) {
    der[pa + 1 + l] += back[l];
    der[pp + 4 + l] += gx[l];
  }

  const float* T6 = &molecd.AdpRot(1, 1, J);
  const float* gb = der + pb + 4;
  // Model atoms start at 501, so km numbers them from 1 for the TLS tables.
  const int km = a - 500;
  if (cm4.AdpType(a) == 0) {
    if (tls) {
      float w[9];
      rowtimes(gb, T6, 6, 6, w);
      // u builds up the tensor before rotation, T plus the L and S contributions, because the
      // angle derivatives act on the whole of it. w is the derivative with respect to that same
      // unrotated tensor, so T takes it directly and L and S through their matrices.
      float u[6];
      for (int i = 0; i < 6; ++i) u[i] = molecp.PosT(i + 1, J);
      for (int j = 0; j < 6; ++j) der[pp + 7 + j] += w[j];
      float wl[6], ws[9];
      rowtimes(w, &atmol.TlsLMat(1, 1, km), 6, 6, wl);
      rowtimes(w, &atmol.TlsSMat(1, 1, km), 6, 9, ws);
      for (int j = 0; j < 6; ++j) der[pp + 13 + j] += wl[j];
      for (int j = 0; j < 9; ++j) der[pp + 19 + j] += ws[j];
      // The rotated tensor depends on the angles too.
      const float* L = &molecp.PosL(1, J);
      const float* S = &molecp.PosS(1, J);
      for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) u[i] += atmol.TlsLMat(i + 1, j + 1, km) * L[j];
        for (int j = 0; j < 9; ++j) u[i] += atmol.TlsSMat(i + 1, j + 1, km) * S[j];
      }
      for (int q = 0; q < 3; ++q) der[pp + 1 + q] += dotproduct(dt[q], u, gb, 6);
    }
  } else if (cm4.AdpType(b) == 2) {
    float w[6];
    rowtimes(gb, T6, 6, 6, w);
    for (int j = 0; j < 6; ++j) der[pa + 4 + j] += w[j];
    for (int q = 0; q < 3; ++q) der[pp + 1 + q] += dotproduct(dt[q], &cm4.Beta(1, a), gb, 6);
  } else {
    der[pa + 4] += der[pb + 4];
  }

  // Modulation: b's record after its ten basic places.
  const int nb1 = cm4.NWave(b, 1), nb2 = cm4.NWave(b, 2), nb3 = cm4.NWave(b, 3);
  if (nb1 <= 0 && nb2 <= 0 && nb3 <= 0) return;
  // ob walks through b's record: it is moved past each wave block in turn, also when a or J has
  // fewer waves than b, and ends on the phason.
  int ob = pb + 10;
  const int na1 = cm4.NWave(a, 1), np1 = molecp.PosNOcc(J);
  if (nb1 > 0) {
    const int oa = pa + atomends(a, 1), op = pp + pe.e[0];
    // "o" of b is the product of the model atom's and the position's.
    der[oa] += (np1 > 0 ? molecp.PosA0(J) : 1.f) * der[ob];
    if (np1 > 0) der[op] += (na1 > 0 ? cm4.A0(a) : 1.f) * der[ob];
    // Place 1 is "o", so waves start at k = 2; with nb1 = 2 they fill places 2 to 5. The
    // amplitudes of model atom and position add up, so both take the full derivative, each only as
    // far as its own waves reach.
    for (int k = 2; k <= 2 * nb1 + 1; ++k) {
      if (k <= 2 * na1 + 1) der[oa + k - 1] += der[ob + k - 1];
      if (k <= 2 * np1 + 1) der[op + k - 1] += der[ob + k - 1];
    }
    ob += 2 * nb1 + 1;
  }
  const int na2 = cm4.NWave(a, 2), np2 = molecp.PosNPos(J);
  for (int k = 1; k <= nb2; ++k) {
    const float* g = der + ob + 6 * (k - 1);
    float six[6];
    rowtimes(g, R, 3, 3, six);
    rowtimes(g + 3, R, 3, 3, six + 3);
    if (k <= na2) {
      const int o = pa + atomends(a, 2) + 6 * (k - 1);
      for (int i = 0; i < 6; ++i) der[o + i] += six[i];
    }
    if (k <= np2) {
      const int ot = pp + pe.e[1] + 6 * (k - 1), orot = pp + pe.e[2] + 6 * (k - 1);
      for (int i = 0; i < 6; ++i) der[ot + i] += six[i];
      float rs[3], rc[3];
      rowtimes(six, &atmol.RotWaveAt(1, 1, b), 3, 3, rs);
      rowtimes(six + 3, &atmol.RotWaveAt(1, 1, b), 3, 3, rc);
      for (int i = 0; i < 3; ++i) {
        der[orot + i] += rs[i];
        der[orot + 3 + i] += rc[i];
      }
      // The displacement from a rotation wave depends on where the atom lies in the molecule, so
      // the model atom's coordinates at pa + 1 to pa + 3 receive a share as well.
      for (int l = 1; l <= 3; ++l) {
        float s = 0.f;
        for (int sc = 1; sc <= 2; ++sc)
          for (int i = 1; i <= 3; ++i) s += six[3 * (sc - 1) + i - 1] * molecd.RotWaveMat(i, sc, l, k, J);
        der[pa + l] += s;
      }
    }
  }
  ob += 6 * nb2;
  const int na3 = cm4.NWave(a, 3), np3 = molecp.PosNTls(J);
  for (int k = 1; k <= nb3; ++k) {
    const float* g = der + ob + 12 * (k - 1);
    float v[12];
    rowtimes(g, T6, 6, 6, v);
    rowtimes(g + 6, T6, 6, 6, v + 6);
    if (k <= na3) {
      const int o = pa + atomends(a, 3) + 12 * (k - 1);
      for (int i = 0; i < 12; ++i) der[o + i] += v[i];
    }
    if (k <= np3) {
      // Each wave takes 12 places for T, 12 for L and 18 for S, sine half before cosine half,
      // hence the strides of 6 and 9 below.
      const int ot = pp + pe.e[3] + 12 * (k - 1), ol = pp + pe.e[4] + 12 * (k - 1), os = pp + pe.e[5] + 18 * (k - 1);
      for (int i = 0; i < 12; ++i) der[ot + i] += v[i];
      for (int sc = 0; sc < 2; ++sc) {
        float wl[6], ws[9];
        rowtimes(v + 6 * sc, &atmol.TlsLMat(1, 1, km), 6, 6, wl);
        rowtimes(v + 6 * sc, &atmol.TlsSMat(1, 1, km), 6, 9, ws);
        for (int i = 0; i < 6; ++i) der[ol + 6 * sc + i] += wl[i];
        for (int i = 0; i < 9; ++i) der[os + 9 * sc + i] += ws[i];
      }
    }
  }
  ob += 12 * nb3;
  // The positioned atom's phason is the position's when the position has waves, else the
  // model atom's.
  const bool poswaves = pe.e[7] > pe.e[6];
  if (poswaves) der[pp + pe.e[6]] += der[ob];
  else if (na1 > 0 || na2 > 0 || na3 > 0) der[pa + atomends(a, 8)] += der[ob];
}

}  // namespace

void dsetmol() {
  float* der = derivs.DA.data();
  int first = 501;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    // transfer only adds, so records left over from an earlier pass would be counted again without
    // this clearing.
    for (int a = first; a < first + molatoms(m); ++a) zero(der, cm4.AtParFirst(a), cm4.AtParCount(a));
    for (int p = 1; p <= molecp.NMolPos(m); ++p) {
      const int J = 20 * (m - 1) + p;
      zero(der, molecp.PosParFirst(J), molecp.PosParCount(J));
    }
    first += molatoms(m);
  }
  int b = cm4.NAtInd;
  first = 501;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    const int n = molatoms(m);
    for (int p = 1; p <= molecp.NMolPos(m); ++p) {
      const int J = 20 * (m - 1) + p;
      for (int a = first; a < first + n; ++a) {
        // Positioned atoms follow the NAtInd independent ones, ordered by molecule, position and
        // model atom. b must advance even for an atom with zero occupancy, or every later atom
        // would be paired with the wrong record.
        ++b;
        if (cm4.Ai(a) > 0.f) transfer(der, a, b, J, m);
      }
    }
    // Point-group images onto their independent model atoms.
    const int nind = molecp.NMolAt(m);
    int number = 0;
    for (int g = 2; g <= molecc.MolPgN(m) && molecc.NPGKept(m) > 1; ++g) {
      if (molecc.PGKeep(g, m) != 1) continue;
      ++number;
      const float* P = &molecc.MolPgRot(1, 1, g, m);
      const float* Q = &molecc.PGAdpMat(1, g, m);
      for (int a = first; a < first + nind; ++a) {
        // Images are stored in blocks of nind behind the independent atoms, one block per kept
        // operation. With nind = 5 and the second kept operation, atom 501 has its image at 511;
        // operations not kept take no block, so number is counted apart from g.
        const int c = a + nind * number;
        const int pa = cm4.AtParFirst(a), pc = cm4.AtParFirst(c);
        der[pa] += der[pc];
        float w[6];
        rowtimes(der + pc + 1, P, 3, 3, w);
        for (int l = 0; l < 3; ++l) der[pa + 1 + l] += w[l];
        if (cm4.AdpType(c) < 2) {
          der[pa + 4] += der[pc + 4];
        } else {
          rowtimes(der + pc + 4, Q, 6, 6, w);
          for (int l = 0; l < 6; ++l) der[pa + 4 + l] += w[l];
        }
      }
    }
    first += n;
  }
  // A position anchored on an atom moves with it.
  for (int m = 1; m <= molecp.NMolec; ++m)
    for (int p = 1; p <= molecp.NMolPos(m); ++p) {
      const int J = 20 * (m - 1) + p;
      if (idel(molecp.PosRefAtom(J)) <= 0) continue;
      const int i = ktat(&cm4.Atom(1), cm4.NAtInd, molecp.PosRefAtom(J));
      if (i < 1) continue;
      for (int l = 0; l < 3; ++l) der[cm4.AtParFirst(i) + 1 + l] += der[molecp.PosParFirst(J) + 4 + l];
    }
}

}  // namespace vorn
