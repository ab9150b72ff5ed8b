/*
 * Produces one reflection in m95refl per call. ctiref clears the record, lets the branch for the
 * instrument code fill it, and then completes it with the profile row, the angles passed through
 * uprav and, if DirCosOn asks for them, the direction cosines. The remaining functions are steps
 * on the same record: indices from real numbers, the Bragg angle, and the message for indices that
 * fail. An outcome other than RefFilled goes back to the caller in ich, and the completing steps
 * are left out.
 */
#include "datred/import/ctiref.h"

#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/scattering/reflindices.h"
#include "datred/import/ctirefbranches.h"
#include "datred/goniometer/setrotmataboutaxis.h"
#include "datred/goniometer/uprav.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/prfr.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// The two lines of an index message; the outcome 4 (break) or 5 (skip).
int indexmessage(const float* x, bool transformed) {
  std::string s;
  recwrite("(3f10.4)", {x[0], x[1], x[2]}, s);
  zdrcnicisla(s, 3);
  const std::size_t last = s.find_last_not_of(' ');
  // Trailing blanks go first, or they would turn into commas as well.
  if (last != std::string::npos) {
    s.resize(last + 1);
    for (char& c : s)
      if (c == ' ') c = ',';
  }
  if (s.size() > 64) s.resize(64);
  const int erbefore = units.ErrFlag;
  // The flag is cleared so that a value after the message can only come from it. It then stays set
  // for a break; for a skip the earlier value returns.
  units.ErrFlag = 0;
  if (transformed)
    fechybne(-1.f, -1.f, "the reflection (" + s + ") couldn't be transformed",
             "to " + std::to_string(modul.NDim) + "d integer indices", 0, 4);
  else
    fechybne(-1.f, -1.f, "the reflection (" + s + ") has unreallistic indices", "", 0, 4);
  if (units.ErrFlag != 0) return 4;
  units.ErrFlag = erbefore;
  return 5;
}

// The record fields that a source sets; the factors and flags of the driver stay.
void clearrecord() {
  M95refl& r = m95refl;
  r.RefNo95 = 0;
  for (int i = 1; i <= 6; i++) r.Ih95(i) = r.IhRaw95(i) = 0;
  for (int i = 1; i <= 4; i++) r.Ang95(i) = 0.f;
  r.Ri95 = r.Rs95 = r.Time95 = 0.f;
  for (int j = 1; j <= 2; j++)
    for (int i = 1; i <= 3; i++) r.DirCos95(i, j) = 0.f;
}

}  // namespace

int ctirefmessage(const float* x, bool transformed) { return indexmessage(x, transformed); }

int ctirefindices(const float* x) {
  M95refl& r = m95refl;
  if (modul.NDim <= 3) {
    // Three-dimensional indices are rounded without a tolerance: 1.98 gives 2, and 1.4 gives 1.
    for (int i = 1; i <= 3; i++) r.Ih95(i) = static_cast<int>(std::lround(x[i - 1]));
    return RefFilled;
  }
  float h[3] = {x[0], x[1], x[2]}, dev[3] = {1.f, 1.f, 1.f};
  int ih[6] = {};
  chngind(h, ih, 1, dev, zakladd.mmax, 1, true);
  for (int i = 0; i < 3; i++)
    if (std::fabs(dev[i]) > zakladd.diffsat(i + 1)) return indexmessage(x, true);
  for (int i = 1; i <= modul.NDim; i++) r.Ih95(i) = ih[i - 1];
  return RefFilled;
}

// With x the angle follows from the real indices, with null from Ih95, which must then be filled
// beforehand.
int ctirefbragg(const float* x) {
  M95refl& r = m95refl;
  float h[3] = {0.f, 0.f, 0.f}, sq = 0.f;
  if (x != nullptr) {
    h[0] = x[0];
    h[1] = x[1];
    h[2] = x[2];
    fromindsinthl(r.Ih95.data(), h, prfr.PrfSinThL, sq, 1, 1);
  } else {
    fromindsinthl(r.Ih95.data(), h, prfr.PrfSinThL, sq, 1, 0);
  }
  // The product is the sine of theta: 0.71073 times 0.5 gives 0.3554, an angle of about 20.8
  // degrees. The negated comparison also turns away a NaN, which would pass a plain "greater
  // than".
  const float s = atomy.LamAve * prfr.PrfSinThL;
  if (!(s <= 0.99999f)) {
    float show[3];
    for (int i = 0; i < 3; i++) show[i] = x != nullptr ? x[i] : static_cast<float>(r.Ih95(i + 1));
    return indexmessage(show, false);
  }
  const float theta = static_cast<float>(std::asin(static_cast<double>(s)) * 180.0 / kPi);
  r.Ang95(3) = r.Ang95(4) = theta;
  return RefFilled;
}

// Either geometry leaves in BeamIn and BeamOut the products of a unit vector with the three
// reciprocal axes; dividing by the axis lengths at the end makes cosines of them. x is read only
// in the psi geometry.
void ctirefdircos(const float* x) {
  M95refl& r = m95refl;
  Zakladd& z = zakladd;
  const int kp = metrics.KPhase;
  if (z.PsiGeometry == 0) {
    float rw[9], rc[9], rp[9], t[9], rr[9], m[9];
    setrotmataboutaxis(r.Ang95(3) * z.AngSense(3), 3, rw);
    setrotmataboutaxis(r.Ang95(2) * z.AngSense(2), 1, rc);
    setrotmataboutaxis(r.Ang95(1) * z.AngSense(1), 3, rp);
    // The rotations apply from right to left, angle 1 first, then 2, then 3. Each AngSense factor
    // brings the instrument's sense of rotation to the program's.
    multm(rw, rc, t, 3, 3, 3);
    multm(t, rp, rr, 3, 3, 3);
    multm(rr, ormat.UB.data(), m, 3, 3, 3);
    const double tth = 2.0 * r.Ang95(4) * z.AngSense(4) * kToRad;
    const float s0[3] = {-1.f, 0.f, 0.f};
    const float s1[3] = {static_cast<float>(-std::cos(tth)), static_cast<float>(-std::sin(tth)), 0.f};
    for (int j = 0; j < 3; j++) {
      // The arrays are stored by columns, so m[3 * j] to m[2 + 3 * j] is the rotated reciprocal
      // axis j + 1.
      z.BeamIn(j + 1) = s0[0] * m[3 * j] + s0[1] * m[1 + 3 * j] + s0[2] * m[2 + 3 * j];
      z.BeamOut(j + 1) = s1[0] * m[3 * j] + s1[1] * m[1 + 3 * j] + s1[2] * m[2 + 3 * j];
    }
  } else {
    const float* gd = &metrics.MetricDir(1, 1, 1, kp);
    const float* gr = &metrics.MetricRec(1, 1, 1, kp);
    float u[3], v[3], xp[3] = {x[0], x[1], x[2]}, up[3], w[3], wp[3];
    // The usual choice of u below vanishes when the three indices are equal, so (1, 1, 1) takes
    // (1, -1, 0) instead.
    if (std::fabs(x[0] - x[1]) < 1e-4f && std::fabs(x[1] - x[2]) < 1e-4f && std::fabs(x[0] - x[2]) < 1e-4f) {
      u[0] = x[0];
      u[1] = -x[0];
      u[2] = 0.f;
    } else {
      // This direction is perpendicular to the scattering vector: (2, 1, 0) gives (1, -2, 1), and
      // 2 - 2 + 0 = 0.
      u[0] = x[1] - x[2];
      u[1] = x[2] - x[0];
      u[2] = x[0] - x[1];
    }
    multm(gr, xp, v, 3, 3, 1);
    vecnor(v, xp);
    multm(gd, u, up, 3, 3, 1);
    vecnor(u, up);
    // Together with v and u, the normalised wp completes three perpendicular unit vectors, all in
    // direct axes; psi turns the beams about v.
    vecmul(v, u, w);
    multm(gr, w, wp, 3, 3, 1);
    vecnor(wp, w);
    const double psi = r.Ang95(1) * kToRad, th = r.Ang95(4) * kToRad;
    for (int i = 0; i < 3; i++) {
      const double a = (-u[i] * std::sin(psi) - wp[i] * std::cos(psi)) * std::cos(th);
      // The beams share the part across v and differ by 2 sin(theta) along it, and both have
      // length 1.
      z.BeamIn(i + 1) = static_cast<float>(a - v[i] * std::sin(th));
      z.BeamOut(i + 1) = static_cast<float>(a + v[i] * std::sin(th));
    }
  }
  for (int i = 1; i <= 3; i++) {
    const float rcl = metrics.CellRec(i, 1, kp);
    r.DirCos95(i, 1) = z.BeamIn(i) / rcl;
    r.DirCos95(i, 2) = z.BeamOut(i) / rcl;
  }
}

void ctiref(int, int& ich) {
  ich = 0;
  // A branch may set only some of the fields; without this, values of the preceding reflection
  // would stay in the others.
  clearrecord();
  float x[3] = {0.f, 0.f, 0.f};
  int rc;
  bool last = false;
  switch (m94info.difcode) {
    case 2: rc = ctirefcad4(last); break;
    case 3: rc = ctirefp4(); break;
    case 8: rc = ctirefkumapd(); break;
    case 4:
    case 9:
    case 10: rc = ctirefintegrated(); break;
    case 5: rc = ctirefd9(); break;
    case 6:
    case 11: rc = ctirefhasylab(); break;
    case 7: rc = ctirefkumaccd(); break;
    case 12: rc = ctirefxds(x); break;
    default: rc = ctirefplain(); break;
  }
  if (rc != RefFilled) {
    ich = rc;
    return;
  }
  if (zakladd.ProfPresent != 0) prfr.NPrfRows = 1;
  for (int i = 1; i <= 4; i++) uprav(m95refl.Ang95(i));
  if (zakladd.DirCosOn != 0) ctirefdircos(x);
  // A CAD4 file ended while the last reflection's record 19 was sought: that reflection is
  // stored, and the import ends after it.
  if (last) ich = 1;
}

}  // namespace vorn
