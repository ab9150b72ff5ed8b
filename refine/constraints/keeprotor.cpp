/*
 * Refines the turn of a hydrogen group about its bond as one torsion parameter, in place of
 * separate hydrogen movements. keeprotorturn registers the group, or drops it when it no longer
 * qualifies, and applies the pending turn to the coordinates. keeprotortangents then stores how
 * each hydrogen moves per degree at the new positions, and keeprotorderivatives uses these
 * tangents to collect the coordinate derivatives into the torsion's place. The groups are shared
 * through keeprotors, so the tangents have to be renewed after the atoms move.
 */
#include "refine/constraints/keeprotor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/atoms.h"
#include "crystal/atoms/atsym.h"
#include "crystal/basic.h"
#include "crystal/model/keys.h"
#include "crystal/model/modul.h"
#include "crystal/model/phaseswitch.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "refine/commands/refrestraints.h"

namespace vorn {

std::vector<KeepRotor> keeprotors;

namespace {

// The pointer leads into keeprotors and is invalid once the vector grows or an element is erased.
KeepRotor* rotor(int c) {
  for (KeepRotor& r : keeprotors)
    if (r.command == c) return &r;
  return nullptr;
}

// The hydrogens of c on one bond with nothing fixing their turn: three or one tetrahedral,
// two triangular, isotropic, not modulated, none of them disabled.
bool freeturn(int c) {
  const Keepc& kc = keepc;
  const int type = kc.KeepType(c), nh = kc.KeepNH(c);
  if (kc.KeepNNeigh(c) != 1 || modul.NDimI > 0) return false;
  if (!((type == 11 && (nh == 3 || nh == 1)) || (type == 12 && nh == 2))) return false;
  for (int i = 1; i <= nh; ++i) {
    const int h = kc.KeepAt(7 + i, c);
    if (h < 1 || h > MaxAtAll || cm4.AdpType(h) != 1 || cm4.Ai(h) <= 0.f) return false;
  }
  return kc.KeepAt(1, c) >= 1;
}

// The central atom x0 and the unit Cartesian direction k of the bond from the neighbour to it.
bool axis(int c, float* x0, double* k) {
  const int central = keepc.KeepAt(1, c);
  restorephase(std::max(1, cm4.AtPhase(central)));
  float xn[3], dx4[3], tz[3];
  int ia = 0, isym = 0, err = 0;
  atsym(std::string(usedpart(keepc.KeepAtName(2, c))), ia, xn, dx4, tz, isym, err);
  if (err != 0) return false;
  const int isw = std::max(1, cm4.AtPart(central));
  double len = 0.;
  for (int r = 1; r <= 3; ++r) {
    k[r - 1] = 0.;
    for (int l = 1; l <= 3; ++l) {
      x0[l - 1] = cm4.AtX(l, central);
      k[r - 1] += metrics.OrthoMat(r, l, isw, metrics.KPhase) * (cm4.AtX(l, central) - xn[l - 1]);
    }
    len += k[r - 1] * k[r - 1];
  }
  // len is still the squared length here, so the limit means a bond shorter than 1e-4; dividing by
  // such a length would give a meaningless axis.
  if (len < 1e-8) return false;
  for (int r = 0; r < 3; ++r) k[r] /= std::sqrt(len);
  return true;
}

// v (Cartesian, from x0) of hydrogen h, and the fractional vector of a Cartesian one.
void cartesian(int h, const float* x0, int isw, double* v) {
  for (int r = 1; r <= 3; ++r) {
    v[r - 1] = 0.;
    for (int l = 1; l <= 3; ++l) v[r - 1] += metrics.OrthoMat(r, l, isw, metrics.KPhase) * (cm4.AtX(l, h) - x0[l - 1]);
  }
}

void fractional(const double* v, int isw, float* x) {
  for (int r = 1; r <= 3; ++r) {
    double s = 0.;
    for (int l = 1; l <= 3; ++l) s += metrics.OrthoMatInv(r, l, isw, metrics.KPhase) * v[l - 1];
    x[r - 1] = static_cast<float>(s);
  }
}

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

bool keeprotorturn(int c) {
  if (!freeturn(c)) {
    // A group that no longer turns (a hydrogen disabled) gives its torsion up.
    if (KeepRotor* r = rotor(c)) {
      keys.Key(r->place) = 0;
      keeprotors.erase(keeprotors.begin() + (r - keeprotors.data()));
    }
    return false;
  }
  // The torsion borrows a place in the first hydrogen's record. An isotropic atom uses offset 4
  // for its single displacement parameter, so offset 5, the second tensor component, is free; this
  // is why freeturn insists on AdpType 1.
  const int place = cm4.AtParFirst(keepc.KeepAt(8, c)) + 5;
  keys.Key(place) = 1;
  KeepRotor* r = rotor(c);
  if (r == nullptr) {
    keeprotors.push_back(KeepRotor{});
    r = &keeprotors.back();
  }
  r->command = c;
  r->place = place;
  r->nh = keepc.KeepNH(c);
  for (int i = 0; i < r->nh; ++i) r->h[i] = keepc.KeepAt(8 + i, c);
  // The turn is taken out and reset before use, so a second call cannot apply it again. If the
  // axis cannot be found, the turn is dropped and the atoms stay where they are.
  const float turn = r->turn;
  r->turn = 0.f;
  float x0[3];
  double k[3];
  if (turn == 0.f || !axis(c, x0, k)) return true;
  // Rodrigues: v cos + (k x v) sin + k (k.v)(1 - cos).
  const double a = turn * konst.ToRad, cs = std::cos(a), sn = std::sin(a);
  const int isw = std::max(1, cm4.AtPart(keepc.KeepAt(1, c)));
  for (int i = 0; i < r->nh; ++i) {
    double v[3], kv[3], w[3];
    cartesian(r->h[i], x0, isw, v);
    cross(k, v, kv);
    const double kdv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    // With k = (0, 0, 1), v = (1, 0, 1) and a turn of 90 degrees, kv = (0, 1, 0) and kdv = 1,
    // giving w = (0, 1, 1): the part along the bond is kept and the rest turns.
    for (int l = 0; l < 3; ++l) w[l] = v[l] * cs + kv[l] * sn + k[l] * kdv * (1. - cs);
    float dx[3];
    fractional(w, isw, dx);
    for (int l = 1; l <= 3; ++l) cm4.AtX(l, r->h[i]) = x0[l - 1] + dx[l - 1];
  }
  return true;
}

void keeprotortangents(int c) {
  KeepRotor* r = rotor(c);
  if (r == nullptr) return;
  float x0[3];
  double k[3];
  if (!axis(c, x0, k)) {
    // Zero tangents make the torsion's derivative zero, instead of leaving the values of an
    // earlier geometry in use.
    for (auto& t : r->t) std::fill(t, t + 3, 0.f);
    return;
  }
  const int isw = std::max(1, cm4.AtPart(keepc.KeepAt(1, c)));
  for (int i = 0; i < r->nh; ++i) {
    double v[3], kv[3];
    cartesian(r->h[i], x0, isw, v);
    cross(k, v, kv);
    // k x v is the movement per radian at zero turn; the factor makes it per degree, the unit in
    // which turn is held.
    for (double& e : kv) e *= konst.ToRad;
    fractional(kv, isw, r->t[i]);
  }
}

bool keeprotorholds(int i) {
  for (const KeepRotor& r : keeprotors)
    if (std::find(r.h, r.h + r.nh, i) != r.h + r.nh) return true;
  return false;
}

KeepRotor* keeprotorof(int i) {
  // Only the first hydrogen matches, since its record holds the torsion's place; keeprotorholds
  // accepts any hydrogen of a group.
  for (KeepRotor& r : keeprotors)
    if (r.h[0] == i) return &r;
  return nullptr;
}

void keeprotorderivatives(float* der) {
  for (const KeepRotor& r : keeprotors) {
    float s = 0.f;
    for (int i = 0; i < r.nh; ++i) {
      const int p = cm4.AtParFirst(r.h[i]);
      for (int l = 0; l < 3; ++l) s += der[p + 1 + l] * r.t[i][l];
    }
    // The sum replaces whatever stood in the borrowed place. The hydrogens' coordinate derivatives
    // must be final by now, and they are left unchanged.
    der[r.place] = s;
  }
}

}  // namespace vorn
