/*
 * Turns restraints on distances, angles, torsions, hydrogen positions and planes into extra
 * observations for the least squares. loopdistang reads them as binary records from the .l95 file:
 * mode 0 compares starting values with targets and rewrites the file with the records kept, mode 1
 * hands each observation to sumarefine. For a record, prepare sets up the atoms once, grid lays
 * out points along t, and at each point position gives the coordinates from which
 * restraintgeometry forms values and derivatives. The derivatives gather in derivs.DA, pass
 * through transform, and are cleared by cleartransformed before the next observation.
 */
#include "refine/pass/loopdistang.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/keys.h"
#include "crystal/model/ortho.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/modulation/trortho.h"
#include "crystal/model/waves.h"
#include "main/componentslots.h"
#include "platform/blocks/konst.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "refine/constraints/dsetall.h"
#include "refine/constraints/keeprotor.h"
#include "refine/commands/equation.h"
#include "platform/blocks/file.h"
#include "refine/refine.h"
#include "refine/commands/refrestraints.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/questions/fewhattodo.h"

namespace vorn {

// Has the form in which the goodnessoffit slot is called, and reads npcom.GOFAll afresh at each
// call.
float passgoodnessoffit() { return npcom.GOFAll; }

// Both functions must be set before loopdistang runs in mode 1; it reports a missing one through
// notbuilt and returns without reading a record.
Restraintslots restraintslots;

namespace {

struct V3 {
  double x[3] = {0., 0., 0.};
  double& operator[](int i) { return x[i]; }
  double operator[](int i) const { return x[i]; }
};

V3 sub(const V3& a, const V3& b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
V3 cross(const V3& a, const V3& b) {
  return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
// A plain sum of products. It is a true scalar product only when one vector has first gone through
// times with the metric, as in dot(a, times(g, b)), or when one holds fractional and the other
// reciprocal components.
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 times(const float* m, const V3& a) {  // m by columns
  V3 r;
  for (int i = 0; i < 3; ++i) r[i] = m[i] * a[0] + m[3 + i] * a[1] + m[6 + i] * a[2];
  return r;
}
V3 scaled(const V3& a, double s) { return {{a[0] * s, a[1] * s, a[2] * s}}; }

// Adds to d and does not set it, so the derivatives must be zero before the first call. Several
// terms can then meet on one atom, as on the middle atom of an angle.
void put(float* d, const V3& v, double s) {
  for (int i = 0; i < 3; ++i) d[i] += static_cast<float>(v[i] * s);
}

}  // namespace

namespace {

// Whether atom ia is a hydrogen whose position the keep placement sets (its three coordinate
// keys -1, or one of a rotating group).
bool placedhydrogen(int ia) {
  if (ia < 1 || ia > MaxAtAll) return false;
  const int p = cm4.AtParFirst(ia);
  return (p >= 1 && keys.Key(p + 1) == -1 && keys.Key(p + 2) == -1 && keys.Key(p + 3) == -1) || keeprotorholds(ia);
}

}  // namespace

// Values of one restraint at the fractional positions pf, with der[o][j] the gradient of value o
// by the coordinates of atom j. Kinds 1 and -1 give a distance, angle or torsion for 2, 3 or 4
// atoms; kind 2 gives three hydrogen displacements; kind 3 gives one distance from a plane per
// atom. Returns the number of values, 0 when no plane can be formed. Angles are in degrees.
int restraintgeometry(int kind, int n, float target, const float (*pf)[3], const float* g,
                      const float* grec, float* value, float (*der)[MaxRestrAtoms][3]) {
  V3 p[MaxRestrAtoms];
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < 3; ++i) p[j][i] = pf[j][i];
  int nobs = 1;
  if (kind == 2) nobs = 3;
  if (kind == 3) nobs = n;
  for (int o = 0; o < nobs; ++o)
    for (int j = 0; j < n; ++j) der[o][j][0] = der[o][j][1] = der[o][j][2] = 0.f;

  if (kind == 1 || kind == -1) {
    V3 b[3];
    for (int k = 0; k + 1 < n && k < 3; ++k) b[k] = sub(p[k + 1], p[k]);
    if (n == 2) {
      const V3 gb = times(g, b[0]);
      const double d = std::sqrt(std::max(dot(b[0], gb), 0.));
      value[0] = static_cast<float>(d);
      // Coinciding atoms have no direction between them, so the distance 0 is returned with zero
      // derivatives.
      if (d > 0.) {
        put(der[0][0], gb, -1. / d);
        put(der[0][1], gb, 1. / d);
      }
      return 1;
    }
    if (n == 3) {
      const V3 g1 = times(g, b[0]), g2 = times(g, b[1]);
      const double g11 = dot(b[0], g1), g22 = dot(b[1], g2), g12 = dot(b[0], g2);
      const double norm = std::sqrt(std::max(g11 * g22, 0.));
      // The bond vectors run 1 to 2 and 2 to 3, hence the minus sign for the angle at atom 2.
      // Atoms at (1,0,0), (0,0,0), (0,1,0) of an orthonormal cell give g12 = 0 and 90 degrees. A
      // bond of zero length gives c = 1, which leaves by the branch for straight angles before
      // anything is divided by norm.
      const double c = norm > 0. ? -g12 / norm : 1.;
      if (std::fabs(c) > 0.999999) {
        // A straight angle is 180 degrees; both limits have no usable derivative.
        value[0] = c < 0. ? 180.f : 0.f;
        return 1;
      }
      value[0] = static_cast<float>(std::acos(c) * kToDeg);
      // f is d angle / d cos in degrees. Since b1 = p2 - p1 and b2 = p3 - p2, each bond gradient
      // enters with a minus sign at its first atom and a plus sign at its second, so the atom
      // gradients add up to zero and a common shift changes nothing.
      const double f = -kToDeg / std::sqrt(1. - c * c);
      V3 dc1, dc2;  // d cos / d b1, d b2
      for (int i = 0; i < 3; ++i) {
        dc1[i] = -g2[i] / norm - c * g1[i] / g11;
        dc2[i] = -g1[i] / norm - c * g2[i] / g22;
      }
      put(der[0][0], dc1, -f);
      put(der[0][1], dc1, f);
      put(der[0][1], dc2, -f);
      put(der[0][2], dc2, f);
      return 1;
    }
    // Torsion angle: the sign is that of det(b1, b2, b3) of the fractional components.
    const V3 g1 = times(g, b[0]), g2 = times(g, b[1]), g3 = times(g, b[2]);
    const double g11 = dot(b[0], g1), g22 = dot(b[1], g2), g33 = dot(b[2], g3);
    const double g12 = dot(b[0], g2), g13 = dot(b[0], g3), g23 = dot(b[1], g3);
    // By the identity for (b1 x b2).(b2 x b3) the cosine needs only the six metric products; d1
    // and d2 are the squared lengths of the two cross products.
    const double num = g12 * g23 - g13 * g22;
    const double d1 = g11 * g22 - g12 * g12, d2 = g22 * g33 - g23 * g23;
    const double den = std::sqrt(std::max(d1 * d2, 0.));
    double c = den > 0. ? num / den : 1.;
    const double sign = dot(b[0], cross(b[1], b[2])) >= 0. ? 1. : -1.;
    if (c <= -0.999999) {
      value[0] = 180.f;
      // The value snaps to 180 or 0, while c is held just inside the limit so that the derivatives
      // below can still be formed: 1/sqrt(1 - c*c) then stays near 707 instead of becoming
      // infinite.
      c = -0.999999;
    } else if (c >= 0.999999) {
      value[0] = 0.f;
      c = 0.999999;
    } else {
      value[0] = static_cast<float>(sign * std::acos(c) * kToDeg);
    }
    // den is zero when three successive atoms lie on a line. The torsion is then undefined, and
    // the zero derivatives set at the start are left in place, because the terms below divide by
    // den, d1 and d2.
    if (den <= 0.) return 1;
    const double f = -sign * kToDeg / std::sqrt(1. - c * c);
    V3 db[3];
    for (int i = 0; i < 3; ++i) {
      const double dn1 = g23 * g2[i] - g22 * g3[i];
      const double dn2 = g12 * g3[i] + g23 * g1[i] - 2. * g13 * g2[i];
      const double dn3 = g12 * g2[i] - g22 * g1[i];
      const double dd11 = 2. * g22 * g1[i] - 2. * g12 * g2[i];
      const double dd12 = 2. * g11 * g2[i] - 2. * g12 * g1[i];
      const double dd22 = 2. * g33 * g2[i] - 2. * g23 * g3[i];
      const double dd23 = 2. * g22 * g3[i] - 2. * g23 * g2[i];
      // Quotient rule for num / sqrt(d1 * d2): dn1 to dn3 are the gradients of num by the three
      // bonds, dd11 and dd12 those of d1 by bonds 1 and 2, dd22 and dd23 those of d2 by bonds 2
      // and 3.
      db[0][i] = dn1 / den - 0.5 * c * (dd11 / d1);
      db[1][i] = dn2 / den - 0.5 * c * (dd12 / d1 + dd22 / d2);
      db[2][i] = dn3 / den - 0.5 * c * (dd23 / d2);
    }
    put(der[0][0], db[0], -f);
    put(der[0][1], db[0], f);
    put(der[0][1], db[1], -f);
    put(der[0][2], db[1], f);
    put(der[0][2], db[2], -f);
    put(der[0][3], db[2], f);
    return 1;
  }

  if (kind == 2) {
    // s = sum over atoms 3.. of the unit vectors from them to atom 2; H at p2 + r s.
    V3 s;
    double jac[MaxRestrAtoms][3][3] = {};  // d e_j / d p2 of each unit vector
    for (int j = 2; j < n; ++j) {
      const V3 v = sub(p[1], p[j]);
      const V3 gv = times(g, v);
      const double len = std::sqrt(std::max(dot(v, gv), 0.));
      // An atom lying on atom 2 has no unit vector; it adds nothing to s and its block of jac
      // stays zero.
      if (len <= 0.) continue;
      for (int i = 0; i < 3; ++i) {
        s[i] += v[i] / len;
        for (int b = 0; b < 3; ++b)
          jac[j][i][b] = ((i == b ? 1. : 0.) - v[i] / len * gv[b] / len) / len;
      }
    }
    const V3 gs = times(g, s);
    const double slen = std::sqrt(std::max(dot(s, gs), 0.));
    // Scales s to the length target. In an orthonormal cell with atom 2 at the origin and
    // neighbours at (-1,0,0) and (0,-1,0), s is (1,1,0); a target of 0.96 gives r = 0.679 and puts
    // the hydrogen at (0.679, 0.679, 0). If the unit vectors cancel, r = 0 avoids a division by
    // zero.
    const double r = slen > 0. ? target / slen : 0.;
    double k[3][3];  // d (r s) / d s
    for (int i = 0; i < 3; ++i)
      for (int b = 0; b < 3; ++b)
        k[i][b] = slen > 0. ? r * ((i == b ? 1. : 0.) - s[i] / slen * gs[b] / slen) : 0.;
    for (int o = 0; o < 3; ++o) {
      // The value is the ideal minus the actual hydrogen coordinate, so the desired value is 0 and
      // target serves only as the bond length.
      value[o] = static_cast<float>(p[1][o] + r * s[o] - p[0][o]);
      der[o][0][o] -= 1.f;
      der[o][1][o] += 1.f;
      for (int j = 2; j < n; ++j)
        for (int b = 0; b < 3; ++b) {
          double t = 0.;
          for (int i = 0; i < 3; ++i) t += k[o][i] * jac[j][i][b];
          // Each unit vector depends on atom 2 minus atom j, so the same term enters with opposite
          // signs for the two atoms.
          der[o][1][b] += static_cast<float>(t);
          der[o][j][b] -= static_cast<float>(t);
        }
    }
    return 3;
  }

  // Kind 3: the normal of the plane through atoms 1 to 3 (reciprocal components, unit length
  // by the reciprocal metric) and the distance of every atom from it.
  if (n < 3) return 0;
  const V3 u = sub(p[0], p[1]), w = sub(p[2], p[1]);
  const V3 nn = cross(u, w);
  const V3 gn = times(grec, nn);
  const double nlen = std::sqrt(std::max(dot(nn, gn), 0.));
  // Three atoms on a line, or two in one place, define no plane.
  if (nlen <= 0.) return 0;
  const V3 nu = scaled(nn, 1. / nlen), gnu = scaled(gn, 1. / nlen);
  V3 centre;
  for (int i = 0; i < 3; ++i) centre[i] = (p[0][i] + p[1][i] + p[2][i]) / 3.;
  for (int o = 0; o < n; ++o) {
    const V3 d = sub(p[o], centre);
    const double dn = dot(d, nu);
    // The centre lies in the plane, so atoms 1 to 3 give zero up to rounding; the atoms from the
    // fourth on show the departure from the plane.
    value[o] = static_cast<float>(dn);
    put(der[o][o], nu, 1.);
    for (int j = 0; j < 3; ++j) put(der[o][j], nu, -1. / 3.);
    V3 gnorm;  // d value / d N
    // The normal itself turns when atoms 1 to 3 move. This gradient includes the change of its
    // length, and the cross products below carry it back to u and w; atom 2 takes minus both
    // because it is subtracted in each.
    for (int i = 0; i < 3; ++i) gnorm[i] = (d[i] - gnu[i] * dn) / nlen;
    const V3 du = cross(w, gnorm), dw = cross(gnorm, u);
    put(der[o][0], du, 1.);
    put(der[o][2], dw, 1.);
    put(der[o][1], du, -1.);
    put(der[o][1], dw, -1.);
  }
  return n;
}

namespace {

// Copies the next bytes of b into v and moves at past them. When too few bytes are left it returns
// false and touches neither, so a short record is never read beyond its end.
template <class T>
bool take(const std::string& b, std::size_t& at, T& v) {
  if (at + sizeof v > b.size()) return false;
  std::memcpy(&v, b.data() + at, sizeof v);
  at += sizeof v;
  return true;
}

// One atom of a record with what its positions along t need.
struct RecordAtom {
  // first and wave are places in the derivative vector: first is that of the x coordinate, wave
  // that of the first position wave, or 0 for none. Each wave takes six places, three sine terms
  // and then three cosine terms. xp, c and the rotated amplitudes come from prepare; sinf and cosf
  // are renewed at each t point by position.
  std::string text;
  int ia = 0;
  float rot3[9] = {}, rotn[36] = {}, shift[6] = {}, gamma[9] = {};
  int first = 0, wave = 0;
  float xp[3] = {};  // R x + s
  float c[3] = {};   // internal offset
  int nwave = 0;
  float sinamp[MaxWave][3], cosamp[MaxWave][3];  // rotated amplitudes
  float sinf[MaxWave], cosf[MaxWave];            // factors at the current t point
};

struct Record {
  int kind = 0, n = 0;
  float target = 0.f, su = 0.f;
  RecordAtom at[MaxRestrAtoms];
};

// The order is fixed by the stored record: kind, n, target and su, then n names of 80 bytes, then
// the numbers of each atom. rotn and shift are stored by the current dimension, not by the size of
// their arrays, so NDim must be the one the record was written with.
bool readrecord(const std::string& b, Record& r) {
  std::size_t at = 0;
  if (!take(b, at, r.kind) || !take(b, at, r.n) || !take(b, at, r.target) || !take(b, at, r.su))
    return false;
  if (r.n < 0 || r.n > MaxRestrAtoms) return false;
  for (int j = 0; j < r.n; ++j) {
    if (at + 80 > b.size()) return false;
    r.at[j].text = std::string(usedpart(b.substr(at, 80)));
    at += 80;
  }
  const int nd = modul.NDim;
  for (int j = 0; j < r.n; ++j) {
    RecordAtom& a = r.at[j];
    if (!take(b, at, a.ia)) return false;
    for (float& v : a.rot3)
      if (!take(b, at, v)) return false;
    for (int i = 0; i < nd * nd; ++i)
      if (!take(b, at, a.rotn[i])) return false;
    for (int i = 0; i < nd; ++i)
      if (!take(b, at, a.shift[i])) return false;
    for (float& v : a.gamma)
      if (!take(b, at, v)) return false;
    if (!take(b, at, a.first) || !take(b, at, a.wave)) return false;
    // ia indexes the atom arrays in all later steps, so a value outside them rejects the record
    // here.
    if (a.ia < 1 || a.ia > MaxAtom) return false;
  }
  return true;
}

// x' = R x + s, the internal offset and the rotated wave amplitudes of atom a.
void prepare(RecordAtom& a, int isw) {
  // Runs once per record and call, before position, and reads the present parameters, so the
  // restraint follows the model as it is refined. Matrices are stored by columns; gamma is packed
  // with stride di, not 3.
  const int i = a.ia;
  const int di = modul.NDimI;
  for (int l = 0; l < 3; ++l) {
    a.xp[l] = a.shift[l];
    for (int m = 0; m < 3; ++m) a.xp[l] += a.rot3[3 * m + l] * cm4.AtX(m + 1, i);
  }
  a.nwave = di > 0 ? std::min(cm4.NWave(i, 2), MaxWave) : 0;
  if (di <= 0) return;
  float x4[3], qs[3];
  qbyx(&cm4.AtX(1, i), x4, isw);
  qbyx(a.shift, qs, isw);
  for (int l = 0; l < di; ++l) {
    a.c[l] = x4[l];
    for (int m = 0; m < di; ++m) a.c[l] += a.gamma[di * m + l] * (qs[m] - a.shift[3 + m]);
  }
  for (int k = 0; k < a.nwave; ++k)
    for (int l = 0; l < 3; ++l) {
      a.sinamp[k][l] = a.cosamp[k][l] = 0.f;
      for (int m = 0; m < 3; ++m) {
        a.sinamp[k][l] += a.rot3[3 * m + l] * cm4.PosSin(m + 1, k + 1, i);
        a.cosamp[k][l] += a.rot3[3 * m + l] * cm4.PosCos(m + 1, k + 1, i);
      }
    }
}

// The distance to the nearest integer, with sign, from -0.5 up to but not including 0.5: 0.7 gives
// -0.3 and 0.5 gives -0.5.
float reduced(float d) { return d - std::floor(d + 0.5f); }

// The position of atom a at t, or false when the atom is absent there.
bool position(RecordAtom& a, const float* t, int kph, float* p) {
  const int i = a.ia;
  const int di = modul.NDimI;
  for (int l = 0; l < 3; ++l) p[l] = a.xp[l];
  if (di <= 0) return true;
  float x4[3] = {};
  for (int l = 0; l < di; ++l) {
    x4[l] = a.c[l];
    for (int m = 0; m < di; ++m) x4[l] += a.gamma[di * m + l] * t[m];
  }
  auto argument = [&](int k) {
    float s = 0.f;
    for (int l = 0; l < di; ++l) s += static_cast<float>(waves.KWave(l + 1, k, kph)) * x4[l];
    return kTwoPiF * s;
  };
  const int nocc = cm4.NWave(i, 1);
  // Block-shaped occupancy: the last di occupancy waves hold the centres, and the width is A0 in
  // one dimension or the cosine term in more. With centre 0.25 and width 0.4 the atom is present
  // at x4 = 1.1, which reduces to -0.15, and absent at 0.5, where 0.25 exceeds 0.2.
  if (cm4.ModFun(i, 1) != 0 && nocc >= di) {
    for (int l = 0; l < di; ++l) {
      const int w = nocc - di + 1 + l;
      const float delta = di == 1 ? cm4.A0(i) : cm4.OccCos(w, i);
      if (std::fabs(reduced(x4[l] - cm4.OccSin(w, i))) > 0.5f * delta) return false;
    }
  } else if (nocc > 0) {
    float occ = cm4.A0(i);
    for (int k = 1; k <= nocc; ++k) {
      const float arg = argument(k);
      occ += cm4.OccSin(k, i) * std::sin(arg) + cm4.OccCos(k, i) * std::cos(arg);
    }
    // With harmonic waves the atom counts as absent where its occupancy falls below 0.01.
    if (occ < 0.01f) return false;
  }
  for (int k = 0; k < a.nwave; ++k) {
    if (cm4.ModFun(i, 2) != 0 && k == a.nwave - 1) {
      // Sawtooth: centre and width are the first two cosine terms, kept unrotated (they are
      // not components of a vector).
      const float x40 = cm4.PosCos(1, k + 1, i), delta = cm4.PosCos(2, k + 1, i);
      // Runs from -1 to 1 over the width: centre 0.2, width 0.4 and x4 = 0.3 give 0.5. cosf is 0,
      // so the centre and width held in the cosine places get no derivative from a restraint.
      a.sinf[k] = delta != 0.f ? 2.f * reduced(x4[0] - x40) / delta : 0.f;
      a.cosf[k] = 0.f;
      for (int l = 0; l < 3; ++l) p[l] += a.sinf[k] * a.sinamp[k][l];
      continue;
    }
    const float arg = argument(k + 1);
    a.sinf[k] = std::sin(arg);
    a.cosf[k] = std::cos(arg);
    for (int l = 0; l < 3; ++l) p[l] += a.sinf[k] * a.sinamp[k][l] + a.cosf[k] * a.cosamp[k][l];
  }
  return true;
}

// Inside one rigid molecule or among free atoms the short transformation will do.
bool plain(const Record& r) {
  // The answer selects the branch of transform and, with it, how much cleartransformed has to
  // clear.
  const int mol = refatommolecule(r.at[0].ia);
  for (int j = 0; j < r.n; ++j) {
    const int m = refatommolecule(r.at[j].ia);
    if (m != mol) return false;
    if (j < r.n - 1 && r.at[j].ia <= 500 && m != 0) return false;
  }
  return true;
}

std::string nospaces(std::string s) {
  zhusti(s);
  return std::string(usedpart(s));
}

// The question of the check; 0 go on, 1 drop the record, 2 cancel.
int ask(const Record& r, float calc, int& remembered, int& lastchoice) {
  // remembered carries a "for all" answer over the later records of the same loopdistang call; 2
  // and 4 are the numbers of those two buttons.
  if (remembered == 2) return 1;
  if (remembered == 4) return 0;
  resetinfow();
  infow.NInfo = 2;
  infow.TextInfo(1) =
      tofield(std::string("Significant discrepancy between starting and desired value ") +
                  (r.n == 2 ? "of the distance" : "of the angle"),
              75);
  std::string a, b;
  const char* f = r.n == 2 ? "(f10.3)" : "(f10.2)";
  recwrite(f, {calc}, a);
  recwrite(f, {r.target}, b);
  std::string line = nospaces(a) + "/" + nospaces(b) + " for ";
  for (int j = 0; j < r.n; ++j) line += (j > 0 ? "-" : "") + r.at[j].text;
  infow.TextInfo(2) = tofield(line, 75);
  static const std::string labels[5] = {"%Skip it", "S%kip all", "%Use it", "U%se all", "%Cancel"};
  const int choice = fewhattodo(-1.f, -1.f, labels, 5, lastchoice);
  if (choice >= 1 && choice <= 5) lastchoice = choice;
  switch (choice) {
    case 2: remembered = 2; return 1;
    case 3: return 0;
    case 4: remembered = 4; return 0;
    case 5: return 2;
    // Choice 1, and a return outside the five buttons, drop this record only.
    default: return 1;
  }
}

// The grid along t of a record: points per internal dimension, steps and origin.
void grid(const Record& r, int kph, int* npoints, float* step, float* origin) {
  const int di = modul.NDimI;
  const bool commensurate = commen.ICommen > 0;
  int w = 0;
  for (int j = 0; j < r.n; ++j) w = std::max(w, cm4.NWave(r.at[j].ia, 2));
  for (int i = 0; i < 3; ++i) {
    // Dimensions not in use keep one point and a zero step, so the product of the three counts is
    // the number of points. In the incommensurate case the density grows with the largest number
    // of position waves among the atoms: two waves give 15 points at steps of 1/15.
    npoints[i] = 1;
    step[i] = 0.f;
    origin[i] = 0.f;
    if (i >= di) continue;
    npoints[i] = commensurate
                     ? std::max(1, commen.NCommen(1, 1, kph)) * (1 + std::max(0, commen.NCommenGen))
                     : 6 * w + 3;
    step[i] = 1.f / static_cast<float>(npoints[i]);
    if (commensurate) origin[i] = commen.TZero(i + 1, 1, kph);
  }
}

void clearplaces(const Record& r, float* der) {
  for (int j = 0; j < r.n; ++j) {
    const RecordAtom& a = r.at[j];
    for (int l = 0; l < 3; ++l) der[a.first + l] = 0.f;
    if (a.wave > 0)
      for (int l = 0; l < 6 * a.nwave; ++l) der[a.wave + l] = 0.f;
  }
}

// The derivatives of one observation through the constraints.
void transform(bool isplain) {
  // cleartransformed must be given the same flag, since it clears according to the branch taken
  // here.
  if (!isplain) {
    dsetall();
    return;
  }
  if (commen.ICommen > 0 && commen.NCommenGen > 0) dsetgc();
  if (equation.NEq > 0) dsete(1);
  if (ortho.NOrtho > 0) dsetor();
  if (equation.NEq > 0) dsete(0);
}

// Clears what the transformation may have written besides the record's own places: after
// the short one the terms of the equations, the records of atoms with orthogonalised
// functions and those of the parents of supercell copies; after the complete one, whose
// steps also reach molecules and riding atoms, the whole vector.
void cleartransformed(bool isplain, const Record& r, float* der) {
  if (!isplain) {
    std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
    return;
  }
  clearplaces(r, der);
  const Equation& e = equation;
  for (int i = 1; i <= std::min(e.NEq, MxEq); ++i)
    for (int j = 1; j <= std::min(e.EqNInd(i), MxEqTerms); ++j) {
      const int k = e.EqInd(j, i);
      if (k > 0 && k <= MaxKeys) der[k] = 0.f;
    }
  const bool copies = commen.ICommen > 0 && commen.NCommenGen > 0;
  if (!copies && ortho.NOrtho <= 0) return;
  const int last = copies ? commen.CommenAtFirst[0] : cm4.NAtAll;
  for (int i = 1; i <= last; ++i)
    if (copies || cm4.OrthoSel(i) > 0)
      std::fill(der + cm4.AtParFirst(i), der + cm4.AtParFirst(i) + cm4.AtParCount(i), 0.f);
}

}  // namespace

void loopdistang(int mode) {
  // Mode 0 counts the restraints anew; the reset comes before the test for the file, so without
  // one the count is 0.
  if (mode == 0) klicer.NRestrUser = 0;
  int remembered = 0, lastchoice = 1;
  const std::string l95 = structurebase() + ".l95", l96 = structurebase() + ".l96";
  if (!existfile(l95)) return;
  if (mode == 1 &&
      (restraintslots.sumarefine == nullptr || restraintslots.goodnessoffit == nullptr)) {
    notbuilt(restraintslots.sumarefine == nullptr ? "sumarefine"
                                                  : "the goodness of fit of the pass");
    return;
  }
  const int in = nextlogicnumber();
  openfile(in, l95, "unformatted", "old");
  if (units.ErrFlag != 0) return;
  int out = 0;
  if (mode == 0) {
    out = nextlogicnumber();
    openfile(out, l96, "unformatted", "unknown");
    if (units.ErrFlag != 0) {
      unitclose(in);
      return;
    }
  }
  const bool orthogonal = ortho.NOrtho > 0;
  // Paired with trortho(1) after the loop. A cancel leaves the loop by break and not by return, so
  // that the second call is still made.
  if (orthogonal) trortho(0);
  const int kph = metrics.KPhase;
  const int di = modul.NDimI;
  float* der = derivs.DA.data();
  // Static storage is shared by all calls, so this function must not be entered again while it
  // runs.
  static Record r;
  static float value[MaxRestrAtoms];
  static float deriv[MaxRestrAtoms][MaxRestrAtoms][3];
  bool cancelled = false;
  std::string bytes;
  while (unitreadbinary(in, bytes) == UnitOk && readrecord(bytes, r)) {
    // A keep command's record on a hydrogen that its placement fixes each cycle holds by
    // construction; as an observation it would only stiffen the atoms it rides on.
    if (mode == 1 && (r.kind == -1 || r.kind == 2) && placedhydrogen(r.at[0].ia)) continue;
    // Starts each record from an empty vector; between its observations cleartransformed is
    // enough.
    if (mode == 1) std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
    const int isw = std::max(1, cm4.AtPart(r.at[0].ia));
    bool samepart = true;
    for (int j = 0; j < r.n; ++j) samepart = samepart && std::max(1, cm4.AtPart(r.at[j].ia)) == isw;
    // One metric serves the whole record, so atoms of different parts cannot be combined. In mode
    // 0 such a record is also left out of the rewritten file.
    if (!samepart || r.n < 1) continue;
    for (int j = 0; j < r.n; ++j) prepare(r.at[j], isw);
    const bool angular = (r.kind == 1 || r.kind == -1) && r.n > 2;
    // A target of -900 or less, which no distance or angle can have, asks for the mean over t as
    // the target. The first pass then forms the mean and the second uses it.
    const bool averaging = (r.kind == 1 || r.kind == -1) && r.target <= -900.f;
    const int npass = averaging ? 2 : 1;
    if (r.kind == 3) r.target = 0.f;
    int npoints[3];
    float step[3], origin[3];
    grid(r, kph, npoints, step, origin);
    const int total = npoints[0] * npoints[1] * npoints[2];
    const float* g = &metrics.MetricDir(1, 1, isw, kph);
    const float* grec = &metrics.MetricRec(1, 1, isw, kph);
    const bool isplain = plain(r);
    float weight = 0.f;
    if (mode == 1) {
      const float gof = restraintslots.goodnessoffit();
      // The weight is scaled by the goodness of fit: gof 2 and su 0.01 give 200 squared, or 40000.
      // A su that is not positive gives weight 0.
      weight = r.su > 0.f ? (gof / r.su) * (gof / r.su) : 0.f;
    }
    bool keep = true, decided = false;
    for (int pass = 1; pass <= npass && keep; ++pass) {
      const bool last = pass == npass;
      double sum = 0.;
      int count = 0;
      float previous = 0.f;
      for (int k = 1; k <= total && keep; ++k) {
        int ih[3] = {1, 1, 1};
        recunpack(k, ih, npoints, 3);
        float t[3] = {};
        for (int i = 0; i < di; ++i) t[i] = origin[i] + static_cast<float>(ih[i] - 1) * step[i];
        float p[MaxRestrAtoms][3];
        bool present = true;
        for (int j = 0; j < r.n && present; ++j) present = position(r.at[j], t, kph, p[j]);
        // Where one of the atoms is absent there is no geometry to restrain, so the point gives
        // neither a term of the mean nor an observation.
        if (!present) continue;
        const int nobs = restraintgeometry(r.kind, r.n, r.target, p, g, grec, value, deriv);
        if (nobs <= 0) continue;
        if (!last) {
          float v = value[0];
          if (angular && count > 0) {
            // Keeps the angle continuous from point to point, so that 179 followed by -179 counts
            // as 181 and the mean is 180, not 0.
            if (v - previous > 180.f) v -= 360.f;
            if (v - previous < -180.f) v += 360.f;
          }
          previous = v;
          sum += v;
          ++count;
          continue;
        }
        // Kinds 2 and 3 already return departures from the ideal geometry.
        const float target = r.kind == 2 || r.kind == 3 ? 0.f : r.target;
        if (angular) {
          // Takes the value to the turn nearest the target: for target 175 a value of -178 becomes
          // 182, a difference of 7 instead of 353.
          if (value[0] - target > 180.f) value[0] -= 360.f;
          if (value[0] - target < -180.f) value[0] += 360.f;
        }
        if (mode == 0) {
          // Only distances and angles are questioned, and once the user has chosen to use a record
          // its other t points are not asked about.
          if (decided || (r.kind != 1 && r.kind != -1) || units.IgnoreWarnings) continue;
          // For a su of 0.01 the question comes only when the difference exceeds 0.2.
          if (std::fabs(target - value[0]) <= 20.f * r.su) continue;
          const int answer = ask(r, value[0], remembered, lastchoice);
          if (answer == 2) {
            cancelled = true;
            keep = false;
          } else if (answer == 1) {
            keep = false;
          } else {
            decided = true;
          }
          continue;
        }
        for (int o = 0; o < nobs; ++o) {
          for (int j = 0; j < r.n; ++j) {
            RecordAtom& a = r.at[j];
            float dx[3];
            // Chain rule through x' = R x + s: the transposed rotation brings the gradient back to
            // the stored atom. The sums are added because one atom may occur in the record several
            // times under different symmetry operations.
            for (int l = 0; l < 3; ++l)
              dx[l] = a.rot3[3 * l] * deriv[o][j][0] + a.rot3[3 * l + 1] * deriv[o][j][1] +
                      a.rot3[3 * l + 2] * deriv[o][j][2];
            for (int l = 0; l < 3; ++l) der[a.first + l] += dx[l];
            if (a.wave > 0)
              for (int w = 0; w < a.nwave; ++w)
                for (int l = 0; l < 3; ++l) {
                  // The amplitudes were rotated by the same matrix, so their derivatives are dx
                  // times the wave factors that position left for this t point.
                  der[a.wave + 6 * w + l] += a.sinf[w] * dx[l];
                  der[a.wave + 6 * w + 3 + l] += a.cosf[w] * dx[l];
                }
          }
          // Only the modulation of a mean-restrained quantity is restrained.
          if (averaging)
            for (int j = 0; j < r.n; ++j)
              for (int l = 0; l < 3; ++l) der[r.at[j].first + l] = 0.f;
          // Has to come before sumarefine, so that the sums receive derivatives by the parameters
          // as constrained.
          transform(isplain);
          // The restraint enters as if it were a reflection: target as fo, calculated value as fc,
          // their difference as dy, and the derivatives in derivs.DA.
          refl.fo = target;
          refl.fc = value[o];
          refl.dy = target - value[o];
          refl.wt = weight;
          restraintslots.sumarefine();
          // The constraints may have carried derivatives beyond the record's own places,
          // which the next observation must find cleared.
          cleartransformed(isplain, r, der);
        }
      }
      // With no usable point the target is left alone; the second pass runs over the same points
      // and finds none either, so it is not used.
      if (!last) r.target = count > 0 ? static_cast<float>(sum / count) : r.target;
    }
    if (cancelled) break;
    if (mode == 0 && keep) {
      if (r.kind == 1) ++klicer.NRestrUser;
      // The bytes are written as read. A mean found for the target therefore stays out of the file
      // and is formed again from the current model at each call.
      unitwritebinary(out, bytes.data(), bytes.size());
    }
  }
  if (orthogonal) trortho(1);
  unitclose(in);
  if (mode == 0) {
    if (cancelled) {
      // The list in .l95 is left as it was, and ErrFlag tells the caller of the cancel.
      unitclose(out, true);
      units.ErrFlag = 1;
      return;
    }
    unitclose(out);
    movefile(l96, l95, 0);
  }
}

}  // namespace vorn
