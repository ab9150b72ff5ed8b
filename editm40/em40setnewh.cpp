/*
 * Computes where the hydrogens of one keep command go and writes the positions into their atom
 * records. The central atom, its neighbours and, where the torsion is free, an anchor point are
 * turned from names into fractional coordinates, and the geometry type and counts pick one of
 * three constructions. Lengths and angles are taken with the metric of the current phase, so the
 * phase is switched to that of the central atom first and put back at the end. A geometry that
 * cannot be resolved leaves the hydrogens where they were.
 */
#include "editm40/em40setnewh.h"

#include <algorithm>
#include <cmath>

#include "crystal/atoms.h"
#include "crystal/atsym.h"
#include "crystal/basic.h"
#include "crystal/ktat.h"
#include "crystal/molec.h"
#include "crystal/neighbours.h"
#include "crystal/okoli.h"
#include "crystal/phaseswitch.h"
#include "platform/fieldtext.h"
#include "platform/fixedstrings.h"
#include "platform/geometry.h"
#include "platform/konst.h"
#include "refine/refrestraints.h"

namespace vorn {

namespace {

const float* metric(int isw) { return &metrics.MetricDir(1, 1, isw, metrics.KPhase); }

// Scalar product u.G.v of fractional vectors; with u equal to v it is the squared length.
float dot(const float* u, const float* v, int isw) {
  const float* g = metric(isw);
  float s = 0.f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += u[i] * g[3 * j + i] * v[j];
  return s;
}

// u made of unit length in the metric; false for a vector too short to have a direction.
bool unit(float* u, int isw) {
  // Rounding may push a tiny squared length below zero, and the root would then be NaN.
  const float l = std::sqrt(std::max(0.f, dot(u, u, isw)));
  if (l < 1e-6f) return false;
  for (int i = 0; i < 3; ++i) u[i] /= l;
  return true;
}

// The direction along u x v: the fractional cross product gives reciprocal components, G*
// turns them into a direction.
void cross(const float* u, const float* v, float* w, int isw) {
  const float c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const float* gs = &metrics.MetricRec(1, 1, isw, metrics.KPhase);
  for (int i = 0; i < 3; ++i) {
    w[i] = 0.f;
    for (int j = 0; j < 3; ++j) w[i] += gs[3 * j + i] * c[j];
  }
}

// Judged by the name of the atom's type, not of the atom itself; an index or type outside the
// tables counts as no hydrogen.
bool ishydrogen(int ia) {
  if (ia < 1) return false;
  const int t = cm4.AtType(ia);
  const int ph = std::max(1, cm4.AtPhase(ia));
  if (t < 1 || t > MaxAtType) return false;
  const std::string s(usedpart(atomy.AtTypeName(t, ph)));
  return eqigcase(s, "H") || eqigcase(s, "D");
}

void sethydrogens(int ich, const float* xh, int n) {
  for (int i = 1; i <= n; ++i) {
    // Slots 8 and up hold the hydrogens' atom numbers. An empty one is passed over, and the later
    // ones still take their own column of xh.
    const int h = keepc.KeepAt(7 + i, ich);
    if (h < 1) continue;
    for (int l = 1; l <= 3; ++l) cm4.AtX(l, h) = xh[3 * (i - 1) + l - 1];
  }
}

// The anchor point of case (a); false when the command cannot be placed.
bool anchor(int ich, const float* x0, const float* x1, float* a, int isw) {
  Keepc& kc = keepc;
  const std::string text(usedpart(kc.KeepAtName(7, ich)));
  int ia = 0, err = 0;
  // An explicit anchor is counted among the neighbours, so the sum exceeds the places: a
  // tetrahedral centre with 1 neighbour, 1 anchor and 3 hydrogens gives 5 > 4. KeepNMax must be
  // set for the type before this test.
  if (kc.KeepNNeigh(ich) + kc.KeepNH(ich) > kc.KeepNMax) {
    em40getxfromatname(text, ia, a, err);
    return err == 0;
  }
  if (eqigcase(text, "#unknown#")) {
    const std::string central(usedpart(kc.KeepAtName(1, ich)));
    const std::string centralname = central.substr(0, central.find('#'));
    for (int step = 0; step <= 5; ++step) {
      // The search is made round the neighbour, not the centre, and widens from 2.0 to 3.0 in
      // steps of 0.2 until an atom other than a hydrogen turns up.
      distfromatom(std::string(usedpart(kc.KeepAtName(2, ich))), 2.f + 0.2f * step, isw);
      for (int k = 1; k <= okoli.NNeigh; ++k) {
        const int o = okoli.NeighOrder(k);
        const std::string name(usedpart(okoli.NeighName(o)));
        if (eqigcase(name, centralname)) continue;
        std::string t = name;
        const std::string sym(usedpart(okoli.NeighSymm(o)));
        if (!sym.empty()) t += "#" + sym;
        kc.KeepAtName(7, ich) = tofield(t, 80);
        em40getxfromatname(t, ia, a, err);
        if (err != 0) return false;
        if (!ishydrogen(ia)) {
          kc.KeepAngle(ich) = 180.f;
          return true;
        }
      }
    }
    // No atom near: the lattice axis most nearly perpendicular to the bond.
    float u[3] = {x1[0] - x0[0], x1[1] - x0[1], x1[2] - x0[2]};
    if (!unit(u, isw)) return false;
    // Starts above any possible cosine, so the first axis is taken at once.
    float best = 2.f;
    int axis = 1;
    for (int k = 1; k <= 3; ++k) {
      float e[3] = {0.f, 0.f, 0.f};
      e[k - 1] = 1.f;
      unit(e, isw);
      const float c = std::fabs(dot(u, e, isw));
      if (c < best) {
        best = c;
        axis = k;
      }
    }
    std::string code = "#000#";
    // Axis 2 gives "#010#". A later call reads this code in the digit branch below and gets the
    // same anchor.
    code[static_cast<size_t>(axis)] = '1';
    kc.KeepAtName(7, ich) = tofield(code, 80);
    for (int l = 0; l < 3; ++l) a[l] = x1[l] + (l == axis - 1 ? 1.f : 0.f);
    return true;
  }
  if (text == "#asitis") {
    kc.KeepAngle(ich) = 0.f;
    float h[3];
    em40getxfromatname(std::string(usedpart(kc.KeepAtName(8, ich))), ia, h, err);
    if (err != 0) return false;
    // The vector from the centre to the first hydrogen is moved to the neighbour; with torsion 0
    // that hydrogen stays on its present side of the bond.
    for (int l = 0; l < 3; ++l) a[l] = x1[l] + (h[l] - x0[l]);
    return true;
  }
  if (!text.empty() && text[0] == '#') {
    for (int l = 0; l < 3; ++l) {
      // The three characters after "#" are steps along a, b and c from the neighbour; a missing
      // one counts as 0.
      const char c = l + 1 < static_cast<int>(text.size()) ? text[static_cast<size_t>(l + 1)] : '0';
      a[l] = x1[l] + (c == '0' ? 0.f : 1.f);
    }
    return true;
  }
  em40getxfromatname(text, ia, a, err);
  return err == 0;
}

void place(int ich) {
  const Keepc& kc = keepc;
  int ia = 0, err = 0;
  float x0[3];
  em40getxfromatname(std::string(usedpart(kc.KeepAtName(1, ich))), ia, x0, err);
  if (err != 0 || ia < 1) return;
  // metric() and cross() read the current phase, so it has to be that of the central atom before
  // any geometry is done.
  restorephase(std::max(1, cm4.AtPhase(ia)));
  const int isw = std::max(1, cm4.AtPart(ia));
  const int type = kc.KeepType(ich), nh = kc.KeepNH(ich), nn = kc.KeepNNeigh(ich);
  keepc.KeepNMax = type == 11 ? 4 : type == 12 ? 3 : 6;
  const float d = kc.KeepDist(ich);
  float xn[3 * 6], xh[3 * 3];
  auto neighbours = [&](int n) {
    for (int k = 1; k <= n; ++k) {
      int ib = 0;
      em40getxfromatname(std::string(usedpart(kc.KeepAtName(1 + k, ich))), ib, xn + 3 * (k - 1), err);
      if (err != 0) return false;
    }
    return true;
  };
  // One neighbour fills one place and the hydrogens fill the rest, so the rotation about the bond
  // is free and needs an anchor.
  if ((type == 12 && nh == 2) || (type == 11 && nh == 3)) {
    if (modul.NDimI >= 1) return;  // the placement of modulated hydrogens is a Fourier fit
    if (!neighbours(1)) return;
    if (!anchor(ich, x0, xn, xn + 3, isw)) return;
    // An anchor on the bond line leaves the torsion undefined.
    float u[3], w[3], c[3];
    for (int l = 0; l < 3; ++l) {
      u[l] = x0[l] - xn[l];
      w[l] = xn[3 + l] - xn[l];
    }
    cross(u, w, c, isw);
    if (!unit(u, isw) || !unit(w, isw) || !unit(c, isw)) return;
    em40allbutoneh(x0, xn, xh, nh, d, kc.KeepAngle(ich), isw);
    sethydrogens(ich, xh, nh);
  } else if (type == 13 || nh == 1) {
    // xn has room for six neighbours, hence the upper bound.
    if (nn < 1 || nn > 6 || !neighbours(nn)) return;
    if (em40addapicalh(x0, xn, nn, xh, d, isw)) sethydrogens(ich, xh, 1);
  } else if (type == 11 && nh == 2) {
    if (nn < 2 || !neighbours(2)) return;
    if (em40tetraadd2h(x0, xn, xh, d, isw)) sethydrogens(ich, xh, 2);
  }
}

}  // namespace

void em40allbutoneh(const float* x0, const float* xn, float* xh, int n, float d, float tors, int isw) {
  (void)isw;
  // u runs along the bond from neighbour to centre and w from neighbour to anchor; they set the
  // local axes 3 and 1.
  float u[3], w[3], tm[9], tmi[9];
  for (int l = 0; l < 3; ++l) {
    u[l] = x0[l] - xn[l];
    w[l] = xn[3 + l] - xn[l];
  }
  refmaketrmat(u, w, 3, 1, tm, tmi);
  // Cosine and sine of the angle between the new bond and the prolonged old one. 1/3 and 0.9428
  // give 109.47 degrees between hydrogen, centre and neighbour; 0.5 and 0.8660 give 120.
  const float c = n == 3 ? 0.3333333f : 0.5f;
  const float s = n == 3 ? 0.942809f : 0.8660254f;
  const float step = n == 3 ? 120.f : 180.f;
  for (int j = 1; j <= n; ++j) {
    // With tors 180, three hydrogens get 180, 300 and 420 degrees, two get 180 and 360.
    const float phi = (tors + (j - 1) * step) * konst.ToRad;
    const float local[3] = {s * d * std::cos(phi), s * d * std::sin(phi), c * d};
    for (int i = 0; i < 3; ++i) {
      float v = 0.f;
      for (int k = 0; k < 3; ++k) v += tmi[3 * k + i] * local[k];
      xh[3 * (j - 1) + i] = x0[i] + v;
    }
  }
}

bool em40addapicalh(const float* x0, const float* xn, int nn, float* xh, float d, int isw) {
  float s[3] = {0.f, 0.f, 0.f};
  for (int k = 0; k < nn; ++k) {
    float u[3];
    // Unit vectors from the neighbours to the centre are summed, so a long bond weighs no more
    // than a short one. Three neighbours at 120 degrees in a plane with the centre sum to zero and
    // are refused.
    for (int l = 0; l < 3; ++l) u[l] = x0[l] - xn[3 * k + l];
    if (!unit(u, isw)) return false;
    for (int l = 0; l < 3; ++l) s[l] += u[l];
  }
  if (!unit(s, isw)) return false;
  for (int l = 0; l < 3; ++l) xh[l] = x0[l] + d * s[l];
  return true;
}

bool em40tetraadd2h(const float* x0, const float* xn, float* xh, float d, int isw) {
  float u1[3], u2[3], n[3], b[3];
  for (int l = 0; l < 3; ++l) {
    u1[l] = xn[l] - x0[l];
    u2[l] = xn[3 + l] - x0[l];
  }
  if (!unit(u1, isw) || !unit(u2, isw)) return false;
  cross(u1, u2, n, isw);
  for (int l = 0; l < 3; ++l) b[l] = -(u1[l] + u2[l]);
  if (!unit(n, isw) || !unit(b, isw)) return false;
  // n is perpendicular to u1, so this c makes the cosine between a new bond and u1 exactly -1/3.
  // For neighbours at 109.47 degrees u1.b is -0.577, giving c = 0.577 and s = 0.816.
  const float c = -1.f / (3.f * dot(u1, b, isw));
  // Neighbours more than about 141 degrees apart leave no real solution for s.
  if (std::fabs(c) >= 1.f) return false;
  const float s = std::sqrt(1.f - c * c);
  for (int l = 0; l < 3; ++l) {
    xh[l] = x0[l] + d * (s * n[l] + c * b[l]);
    xh[3 + l] = x0[l] + d * (-s * n[l] + c * b[l]);
  }
  return true;
}

void em40getxfromatname(const std::string& name, int& ia, float* x, int& ich) {
  float dx4[3], tz[3];
  int isym = 0;
  ia = 0;
  atsym(name, ia, x, dx4, tz, isym, ich);
  if (ich == 0) return;
  if (molecp.NMolec > 0) {
    // The search starts at slot 501, so its 1-based result k means slot 500 + k. The first 8
    // characters of the name are compared, and the stored position is taken without symmetry.
    const int k = ktat(&cm4.Atom(501), cm4.NAtMol, tofield(std::string_view(name).substr(0, 8), 8));
    if (k > 0) {
      ia = 500 + k;
      for (int l = 1; l <= 3; ++l) x[l - 1] = cm4.AtX(l, ia);
      ich = 0;
    }
  }
}

void em40setnewh(int ich) {
  const int current = metrics.KPhase;
  metrics.KPhaseBasic = current;
  if (ich >= 1 && ich <= keepc.NKeep) place(ich);
  // Undoes the phase switch of place() on its early returns too.
  restorephase(current);
}

}  // namespace vorn
