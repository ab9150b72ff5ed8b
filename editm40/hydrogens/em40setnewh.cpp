/*
 * Computes hydrogen positions for one keep command from the atoms it names. em40setnewh passes the
 * command to place, which resolves the names into points, chooses one of three constructions by
 * type and hydrogen count, and writes the coordinates into the hydrogen slots. In modulated
 * structures em40newhfit then repeats the construction over t through em40newhplace, which is why
 * that function works on bare points. In the keep record, name 1 is the centre, the neighbours
 * start at 2, an anchor stands at 7 and the hydrogens follow from 8.
 */
#include "editm40/hydrogens/em40setnewh.h"

#include <algorithm>
#include <cmath>

#include "crystal/atoms.h"
#include "crystal/atoms/atsym.h"
#include "crystal/basic.h"
#include "crystal/symmetry/gammaint.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/atoms/neighbours.h"
#include "crystal/atoms/okoli.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "editm40/editm40.h"
#include "editm40/hydrogens/em40newhfit.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/metrics/refmaketrmat.h"
#include "platform/blocks/konst.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "refine/commands/refrestraints.h"

namespace vorn {

namespace {

// The tensor belongs to the current phase, so the phase of the central atom has to be active
// before any of the vector helpers run.
const float* metric(int isw) { return &metrics.MetricDir(1, 1, isw, metrics.KPhase); }

float dot(const float* u, const float* v, int isw) {
  const float* g = metric(isw);
  float s = 0.f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += u[i] * g[3 * j + i] * v[j];
  return s;
}

// u made of unit length in the metric; false for a vector too short to have a direction.
bool unit(float* u, int isw) {
  const float l = std::sqrt(std::max(0.f, dot(u, u, isw)));
  if (l < 1e-6f) return false;
  for (int i = 0; i < 3; ++i) u[i] /= l;
  return true;
}

// The direction along u x v: the fractional cross product gives reciprocal components, G*
// turns them into a direction.
void cross(const float* u, const float* v, float* w, int isw) {
  // The length of the result has no meaning; the callers bring it to unit length or use it to test
  // for parallel vectors.
  const float c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const float* gs = &metrics.MetricRec(1, 1, isw, metrics.KPhase);
  for (int i = 0; i < 3; ++i) {
    w[i] = 0.f;
    for (int j = 0; j < 3; ++j) w[i] += gs[3 * j + i] * c[j];
  }
}

// Atoms of the hydrogen type that the editor chose (by the names H and D before any choice)
// are never taken as anchors.
bool ishydrogen(int ia) {
  // A fixed point has no atom behind it and so does not count as hydrogen.
  if (ia < 1) return false;
  const int t = cm4.AtType(ia);
  if (zakl.HydrogenType > 0) return t == zakl.HydrogenType;
  const int ph = std::max(1, cm4.AtPhase(ia));
  if (t < 1 || t > MaxAtType) return false;
  const std::string s(usedpart(atomy.AtTypeName(t, ph)));
  return eqigcase(s, "H") || eqigcase(s, "D");
}

void sethydrogens(int ich, const float* xh, int n) {
  for (int i = 1; i <= n; ++i) {
    const int h = keepc.KeepAt(7 + i, ich);
    if (h < 1) continue;
    for (int l = 1; l <= 3; ++l) cm4.AtX(l, h) = xh[3 * (i - 1) + l - 1];
  }
}

// The first neighbour of command ich into pts[1].
bool neighbours1(int ich, NewhPoint* pts) {
  int err = 0;
  em40getxfromatname(std::string(usedpart(keepc.KeepAtName(2, ich))), pts[1], err);
  return err == 0;
}

void fixedpoint(NewhPoint& p, const float* x) {
  // Starting from a fresh point drops the waves and the atom slot that an earlier candidate may
  // have left in p.
  p = NewhPoint{};
  for (int l = 0; l < 3; ++l) p.x[l] = x[l];
}

// The anchor of case (a) into pts[2] (and, for "#asitis", the first hydrogen into pts[3]);
// false when the command cannot be placed.
bool anchor(int ich, NewhPoint* pts, int& m, bool& asitis, int isw) {
  Keepc& kc = keepc;
  const float* x0 = pts[0].x;
  const float* x1 = pts[1].x;
  const std::string text(usedpart(kc.KeepAtName(7, ich)));
  int err = 0;
  m = 2;
  asitis = false;
  // KeepNMax must already be set by place. For type 11 it is 4: one neighbour and three hydrogens
  // make 4 and go on to the codes below, while two neighbours make 5 and the text is read as an
  // atom name.
  if (kc.KeepNNeigh(ich) + kc.KeepNH(ich) > kc.KeepNMax) {
    em40getxfromatname(text, pts[2], err);
    return err == 0;
  }
  if (eqigcase(text, "#unknown#")) {
    const std::string central(usedpart(kc.KeepAtName(1, ich)));
    const std::string centralname = central.substr(0, central.find('#'));
    // The search goes around the first neighbour, not the centre, with the radius growing from 2.0
    // to 3.0 in steps of 0.2; the first atom that is neither the centre nor a hydrogen wins.
    for (int step = 0; step <= 5; ++step) {
      distfromatom(std::string(usedpart(kc.KeepAtName(2, ich))), 2.f + 0.2f * step, isw);
      for (int k = 1; k <= okoli.NNeigh; ++k) {
        const int o = okoli.NeighOrder(k);
        const std::string name(usedpart(okoli.NeighName(o)));
        if (eqigcase(name, centralname)) continue;
        std::string t = name;
        const std::string sym(usedpart(okoli.NeighSymm(o)));
        if (!sym.empty()) t += "#" + sym;
        // The name found replaces "#unknown#" in the keep record, so a later call uses the same
        // anchor without a search. A candidate rejected as hydrogen is overwritten by the next one
        // or by the axis code.
        kc.KeepAtName(7, ich) = tofield(t, 80);
        em40getxfromatname(t, pts[2], err);
        if (err != 0) return false;
        if (!ishydrogen(pts[2].ia)) {
          kc.KeepAngle(ich) = 180.f;
          return true;
        }
      }
    }
    // No atom near: the lattice axis most nearly perpendicular to the bond.
    float u[3] = {x1[0] - x0[0], x1[1] - x0[1], x1[2] - x0[2]};
    if (!unit(u, isw)) return false;
    // No cosine reaches 2, so the first axis is accepted and the others have to beat it. Axis 2
    // gives the code "#010#", which the branch for axis codes below turns into the same point on a
    // later call.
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
    code[static_cast<size_t>(axis)] = '1';
    kc.KeepAtName(7, ich) = tofield(code, 80);
    float a[3];
    for (int l = 0; l < 3; ++l) a[l] = x1[l] + (l == axis - 1 ? 1.f : 0.f);
    fixedpoint(pts[2], a);
    return true;
  }
  // This test must come before the general one for '#', which would read the letters as axis
  // digits and add 1 to all three coordinates.
  if (text == "#asitis") {
    kc.KeepAngle(ich) = 0.f;
    em40getxfromatname(std::string(usedpart(kc.KeepAtName(8, ich))), pts[3], err);
    if (err != 0) return false;
    float a[3];
    // The anchor is the first neighbour shifted by the present direction from the centre to the
    // first hydrogen. With the torsion at 0 that hydrogen stays on its side of the bond.
    for (int l = 0; l < 3; ++l) a[l] = x1[l] + (pts[3].x[l] - x0[l]);
    fixedpoint(pts[2], a);
    m = 3;
    asitis = true;
    return true;
  }
  if (!text.empty() && text[0] == '#') {
    float a[3];
    for (int l = 0; l < 3; ++l) {
      // Missing digits count as 0, so "#01" shifts along the second axis only.
      const char c = l + 1 < static_cast<int>(text.size()) ? text[static_cast<size_t>(l + 1)] : '0';
      a[l] = x1[l] + (c == '0' ? 0.f : 1.f);
    }
    fixedpoint(pts[2], a);
    return true;
  }
  em40getxfromatname(text, pts[2], err);
  return err == 0;
}

// One hydrogen on a tetrahedral centre with one neighbour (a hydroxyl): at the tetrahedral
// angle, turned about the bond as it stands now. False when it has no direction yet.
bool single(int ich, NewhPoint* pts, int isw, float* xh) {
  int err = 0;
  if (!neighbours1(ich, pts)) return false;
  em40getxfromatname(std::string(usedpart(keepc.KeepAtName(8, ich))), pts[3], err);
  if (err != 0) return false;
  float p[3][3];
  for (int l = 0; l < 3; ++l) {
    p[0][l] = pts[0].x[l];
    p[1][l] = pts[1].x[l];
    p[2][l] = pts[1].x[l] + (pts[3].x[l] - pts[0].x[l]);
  }
  float three[9];
  // The construction is asked for three hydrogens because that count selects the tetrahedral
  // angle; only the first is used, and at torsion 0 it lies on the side where the hydrogen stands
  // now.
  if (!em40newhplace(1, p, 1, 3, keepc.KeepDist(ich), 0.f, isw, three)) return false;
  for (int l = 0; l < 3; ++l) xh[l] = three[l];
  return true;
}

void place(int ich) {
  const Keepc& kc = keepc;
  NewhPoint pts[7];
  int err = 0;
  em40getxfromatname(std::string(usedpart(kc.KeepAtName(1, ich))), pts[0], err);
  if (err != 0 || pts[0].ia < 1) return;
  // The phase of the centre is made current because the metric and the modulation data are read
  // for it; em40setnewh brings the caller's phase back.
  restorephase(std::max(1, cm4.AtPhase(pts[0].ia)));
  const int isw = std::max(1, cm4.AtPart(pts[0].ia));
  const int type = kc.KeepType(ich), nh = kc.KeepNH(ich), nn = kc.KeepNNeigh(ich);
  keepc.KeepNMax = type == 11 ? 4 : type == 12 ? 3 : 6;
  const float d = kc.KeepDist(ich);
  auto neighbours = [&](int n) {
    for (int k = 1; k <= n; ++k) {
      em40getxfromatname(std::string(usedpart(kc.KeepAtName(1 + k, ich))), pts[k], err);
      if (err != 0) return false;
    }
    return true;
  };
  NewhFit fit;
  fit.nh = nh;
  fit.d = d;
  fit.isw = isw;
  float xh[3 * 3];
  auto positions = [&](float (*p)[3]) {
    for (int k = 0; k <= fit.m; ++k)
      for (int l = 0; l < 3; ++l) p[k][l] = pts[k].x[l];
  };
  float p[7][3];
  // The trigonal centre with two hydrogens and the tetrahedral one with three leave the turn about
  // the single bond open, so these cases need an anchor and a torsion angle.
  if ((type == 12 && nh == 2) || (type == 11 && nh == 3)) {
    if (!neighbours(1)) return;
    if (!anchor(ich, pts, fit.m, fit.asitis, isw)) return;
    fit.kind = 1;
    fit.nn = 1;
    fit.tors = kc.KeepAngle(ich);
    positions(p);
    if (!em40newhplace(1, p, 1, nh, d, fit.tors, isw, xh)) return;
    // Modulated hydrogens of this case get their positions from the fit only.
    if (modul.NDimI < 1) sethydrogens(ich, xh, nh);
  } else if (type == 11 && nh == 1 && nn == 1 && modul.NDimI < 1 && single(ich, pts, isw, xh)) {
    sethydrogens(ich, xh, 1);
  } else if (type == 13 || nh == 1) {
    // Also reached by a single hydrogen on one neighbour when the branch above does not apply or
    // finds no direction; the hydrogen is then put straight opposite the neighbour.
    if (nn < 1 || nn > 6 || !neighbours(nn)) return;
    fit.kind = 2;
    fit.nn = fit.m = nn;
    // Type 13 may come with another count in the record, but this construction yields one
    // position.
    fit.nh = 1;
    positions(p);
    if (!em40newhplace(2, p, nn, 1, d, 0.f, isw, xh)) return;
    sethydrogens(ich, xh, 1);
  } else if (type == 11 && nh == 2) {
    if (nn < 2 || !neighbours(2)) return;
    fit.kind = 3;
    fit.nn = fit.m = 2;
    positions(p);
    if (!em40newhplace(3, p, 2, 2, d, 0.f, isw, xh)) return;
    sethydrogens(ich, xh, 2);
  } else {
    return;
  }
  // The slots are passed on even where one is 0, as the fit skips those. If it returns false, the
  // one-hydrogen and two-hydrogen constructions keep the mean positions set above.
  if (modul.NDimI >= 1) {
    int h[3] = {0, 0, 0};
    for (int i = 1; i <= fit.nh; ++i) h[i - 1] = kc.KeepAt(7 + i, ich);
    em40newhfit(fit, pts, h);
  }
}

}  // namespace

void em40allbutoneh(const float* x0, const float* xn, float* xh, int n, float d, float tors, int isw) {
  (void)isw;
  float u[3], w[3], tm[9], tmi[9];
  for (int l = 0; l < 3; ++l) {
    u[l] = x0[l] - xn[l];
    w[l] = xn[3 + l] - xn[l];
  }
  refmaketrmat(u, w, 3, 1, tm, tmi);
  // The part of d along the continued bond is 1/3 for the tetrahedral angle and 1/2 for 120
  // degrees. For n = 3 and d = 0.96 that is 0.32 along the bond and 0.905 across it, and a torsion
  // of 180 puts the hydrogens at 180, 300 and 420 degrees.
  const float c = n == 3 ? 0.3333333f : 0.5f;
  const float s = n == 3 ? 0.942809f : 0.8660254f;
  const float step = n == 3 ? 120.f : 180.f;
  for (int j = 1; j <= n; ++j) {
    const float phi = (tors + (j - 1) * step) * konst.ToRad;
    const float local[3] = {s * d * std::cos(phi), s * d * std::sin(phi), c * d};
    for (int i = 0; i < 3; ++i) {
      float v = 0.f;
      for (int k = 0; k < 3; ++k) v += tmi[3 * k + i] * local[k];
      xh[3 * (j - 1) + i] = x0[i] + v;
    }
  }
}

// The hydrogen lies along the sum of the unit vectors that point from the neighbours to the
// centre, so long and short bonds weigh the same. Three neighbours in a plane at 120 degrees
// cancel out, and the function returns false.
bool em40addapicalh(const float* x0, const float* xn, int nn, float* xh, float d, int isw) {
  float s[3] = {0.f, 0.f, 0.f};
  for (int k = 0; k < nn; ++k) {
    float u[3];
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
  // n is normal to the plane of the two neighbours and b points away from both. At a right angle
  // and d = 1 the hydrogens lie 0.82 to either side along n and 0.57 along b. Neighbours on one
  // line with the centre give no normal and fail.
  for (int l = 0; l < 3; ++l) b[l] = -(u1[l] + u2[l]);
  if (!unit(n, isw) || !unit(b, isw)) return false;
  // Both in the plane bisecting X-C-Y, H-C-H opening as X-C-Y closes: 1.9356 + 0.1396 cos(X-C-Y)
  // rad (110.9 degrees at a right angle, 108.2 at the tetrahedral one).
  const float half = 0.5f * (1.9356f + 0.1396f * dot(u1, u2, isw));
  const float c = std::cos(half), s = std::sin(half);
  for (int l = 0; l < 3; ++l) {
    xh[l] = x0[l] + d * (s * n[l] + c * b[l]);
    xh[3 + l] = x0[l] + d * (-s * n[l] + c * b[l]);
  }
  return true;
}

bool em40newhplace(int kind, const float (*p)[3], int nn, int nh, float d, float tors, int isw, float* xh) {
  if (kind == 1) {
    // An anchor on the bond line leaves the torsion undefined.
    float u[3], w[3], c[3];
    for (int l = 0; l < 3; ++l) {
      u[l] = p[0][l] - p[1][l];
      w[l] = p[2][l] - p[1][l];
    }
    cross(u, w, c, isw);
    // The vectors are normalised only as a test; em40allbutoneh gets the points themselves.
    if (!unit(u, isw) || !unit(w, isw) || !unit(c, isw)) return false;
    float xn[6];
    for (int l = 0; l < 3; ++l) {
      xn[l] = p[1][l];
      xn[3 + l] = p[2][l];
    }
    em40allbutoneh(p[0], xn, xh, nh, d, tors, isw);
    return true;
  }
  float xn[3 * 6];
  for (int k = 0; k < std::min(nn, 6); ++k)
    for (int l = 0; l < 3; ++l) xn[3 * k + l] = p[1 + k][l];
  if (kind == 2) return em40addapicalh(p[0], xn, nn, xh, d, isw);
  if (kind == 3) return em40tetraadd2h(p[0], xn, xh, d, isw);
  return false;
}

void em40getxfromatname(const std::string& name, int& ia, float* x, int& ich) {
  NewhPoint p;
  em40getxfromatname(name, p, ich);
  ia = p.ia;
  for (int l = 0; l < 3; ++l) x[l] = p.x[l];
}

// Resolves an atom name, with a symmetry code if present, into a point with position, phase and
// waves. On failure ich stays nonzero.
void em40getxfromatname(const std::string& name, NewhPoint& p, int& ich) {
  p = NewhPoint{};
  const int ndi = modul.NDimI;
  for (int i = 0; i < ndi; ++i) p.gamma[i * ndi + i] = 1.f;
  int ia = 0;
  if (ndi < 1) {
    float dx4[3], tz[3];
    int isym = 0;
    atsym(name, ia, p.x, dx4, tz, isym, ich);
  } else {
    int isym = 1, icenter = 1, ishift[3];
    float s[6];
    atomsymcode(name, ia, isym, icenter, s, ishift, ich);
    if (ich == 0) {
      const int isw = std::max(1, cm4.AtPart(ia)), ph = std::max(1, cm4.AtPhase(ia));
      const int nd = modul.NDim;
      const float sg = isym < 0 ? -1.f : 1.f;
      const int op = std::abs(isym);
      // A negative operation number stands for the operation combined with inversion, so the sign
      // goes into the rotation.
      auto rot = [&](int i, int j) { return sg * symm.SymmRot((j - 1) * nd + i, op, isw, ph); };
      for (int i = 1; i <= 3; ++i) {
        float v = s[i - 1];
        for (int j = 1; j <= 3; ++j) v += rot(i, j) * cm4.AtX(j, ia);
        p.x[i - 1] = v;
      }
      getgammaintinv(isym, isw, ph, p.gamma);
      float qcnt[3], qs[3];
      qbyx(&cm4.AtX(1, ia), qcnt, isw);
      qbyx(s, qs, isw);
      // The waves keep the argument of the listed atom. Its phase at a given t is xp + gamma * t,
      // with the translation of the symmetry operation already taken into xp.
      for (int i = 0; i < ndi; ++i) {
        float v = qcnt[i];
        for (int j = 0; j < ndi; ++j) v += p.gamma[j * ndi + i] * (qs[j] - s[3 + j]);
        p.xp[i] = v;
      }
      const int nw = std::min(cm4.NWave(ia, 2), MaxWave);
      const bool saw = cm4.ModFun(ia, 2) == 1;
      for (int w = 1; w <= nw; ++w) {
        const float* us = &cm4.PosSin(1, w, ia);
        const float* uc = &cm4.PosCos(1, w, ia);
        for (int i = 1; i <= 3; ++i) {
          float a = 0.f, b = 0.f;
          for (int j = 1; j <= 3; ++j) {
            a += rot(i, j) * us[j - 1];
            b += rot(i, j) * uc[j - 1];
          }
          p.ux[3 * (w - 1) + i - 1] = a;
          // The saw-tooth's centre and width are no vector.
          p.uy[3 * (w - 1) + i - 1] = saw && w == nw ? uc[i - 1] : b;
        }
      }
    }
  }
  if (ich == 0) {
    p.ia = ia;
    return;
  }
  // Names that the first lookup rejects are tried among the molecule atoms, which start at slot
  // 501. These get no symmetry operation, so gamma stays the unit matrix; a hit clears ich.
  if (molecp.NMolec > 0) {
    const int k = ktat(&cm4.Atom(501), cm4.NAtMol, tofield(std::string_view(name).substr(0, 8), 8));
    if (k > 0) {
      p.ia = 500 + k;
      for (int l = 1; l <= 3; ++l) p.x[l - 1] = cm4.AtX(l, p.ia);
      if (ndi >= 1) {
        const int nw = std::min(cm4.NWave(p.ia, 2), MaxWave);
        for (int w = 1; w <= nw; ++w)
          for (int i = 1; i <= 3; ++i) {
            p.ux[3 * (w - 1) + i - 1] = cm4.PosSin(i, w, p.ia);
            p.uy[3 * (w - 1) + i - 1] = cm4.PosCos(i, w, p.ia);
          }
        qbyx(&cm4.AtX(1, p.ia), p.xp, std::max(1, cm4.AtPart(p.ia)));
      }
      ich = 0;
    }
  }
}

void em40setnewh(int ich) {
  const int current = metrics.KPhase;
  metrics.KPhaseBasic = current;
  if (ich >= 1 && ich <= keepc.NKeep) place(ich);
  // place may change the phase and has many early exits, so the caller's phase is restored here
  // for all of them.
  restorephase(current);
}

}  // namespace vorn
