/*
 * Moves the origin of the current phase by a vector p entered in a dialog. The atoms and molecules
 * are transformed first, then the symmetry operators, and m40 and m50 are written last. A
 * cancelled dialog or a failed transformation returns before the operators are touched. An
 * operator keeps its rotation R; only its translation changes.
 */
#include "main/originshift.h"

#include <cmath>
#include <string>

#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/model/phaseswitch.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "main/componentslots.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {

// The matrix is stored by columns, so row r, column c is at c * n + r. Both helpers address the
// first composite part of the current phase.
float* rot(int i) { return &symm.SymmRot(1, i, 1, metrics.KPhase); }
float* trans(int i) { return &symm.SymmTrans(1, i, 1, metrics.KPhase); }

// Translation s + p - R p of operator i, reduced, with its text.
void shifttranslation(int i, const float* s, const float* p) {
  const int n = modul.NDim;
  float t[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  for (int r = 0; r < n; ++r) {
    t[r] = s[r] + p[r];
    // For an inversion at the origin R p is -p, so a shift of 0.25 along one axis gives it a
    // translation of 0 + 0.25 + 0.25 = 0.5.
    for (int c = 0; c < n; ++c) t[r] -= rot(i)[c * n + r] * p[c];
  }
  od0do1(t, t, n);
  normcentr(t);
  for (int r = 0; r < n; ++r) trans(i)[r] = t[r];
  copysymmoperator(i, i, 1);
}

// True only for the inversion with zero translation, that is with its centre at the origin; a
// centre elsewhere does not count.
bool isinversion(int i) {
  const int n = modul.NDim;
  for (int r = 0; r < n; ++r) {
    if (std::fabs(trans(i)[r]) > 0.0001f) return false;
    for (int c = 0; c < n; ++c)
      if (std::fabs(rot(i)[c * n + r] - (r == c ? -1.f : 0.f)) > 0.0001f) return false;
  }
  return true;
}

// -R(i) equals R(j) within 0.0001.
bool oppositerot(int i, int j) {
  const int n = modul.NDim;
  for (int k = 0; k < n * n; ++k)
    if (std::fabs(-rot(i)[k] - rot(j)[k]) > 0.0001f) return false;
  return true;
}

}  // namespace

// While ICentro is 1 the list holds one operator of each pair R and -R. The shift may take the
// centre off the origin, so the partners are written out first, and the list is halved again only
// if an inversion at the origin turns up.
void originshiftoperators(const float* p) {
  const int kp = metrics.KPhase, n = modul.NDim;
  bool zero = true;
  for (int k = 1; k <= n; ++k) {
    // Shifts add up over calls: 0.25 followed by -0.25 brings the sum back to 0 and ZeroShift to
    // 1.
    symm.OriginShift(k, kp) -= p[k - 1];
    if (std::fabs(symm.OriginShift(k, kp)) > 0.0001f) zero = false;
  }
  symm.ZeroShift(kp) = zero ? 1 : 0;
  // The count is fixed before the loop, because the partners are appended to the same list and
  // must not be expanded themselves.
  const int nsymm = symm.NSymm;
  bool found = false;
  for (int i = 1; i <= nsymm; ++i) {
    float s[6];
    for (int r = 0; r < n; ++r) s[r] = trans(i)[r];
    shifttranslation(i, s, p);
    if (!found) found = isinversion(i);
    if (symm.ICentro == 1 && symm.NSymm < MaxSymm) {
      const int j = ++symm.NSymm;
      // The rotation goes in before the call below, which reads it for the R p term.
      for (int k = 0; k < n * n; ++k) rot(j)[k] = -rot(i)[k];
      shifttranslation(j, s, p);
      if (!found) found = isinversion(j);
    }
  }
  symm.ICentro = 2;
  if (found) {
    // The first operator is kept, and a later one is dropped when its rotation is opposite to a
    // kept one. From 1, 2, -1, m with m = -2 the first two remain. Kept operators only move down,
    // so none is overwritten before it is read.
    int kept = 1;
    for (int i = 2; i <= symm.NSymm; ++i) {
      bool drop = false;
      for (int j = 1; j <= kept && !drop; ++j) drop = oppositerot(i, j);
      if (drop) continue;
      copysymmoperator(i, ++kept, 1);
    }
    symm.NSymm = kept;
    symm.ICentro = 1;
  }
  // The factor is 2 with a centre and 1 without: ICentro 1 and two lattice vectors give (3 - 1) *
  // 2 = 4.
  symm.SymmMultiplier = static_cast<float>((3 - symm.ICentro) * symm.NLattVec);
}

void originshift() {
  const int n = modul.NDim;
  const std::string title = "Define the shift vector";
  const int id = nextquestid();
  const float width = fetxlength(title) + 10.f;
  fequestcreate(id, -1.f, -1.f, width, 0, 1, title, 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 5.f, 1, " ", "L", width - 10.f, defsize.EdwYd, 0);
  const int e = edw.EdwLastMade;
  const float zero[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  fequestrealaedwopen(e, zero, n, false, false);
  int ich = 0, slot = id;
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  float p[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  if (ich == 0) fequestrealafromedw(e, p);
  fequestremove(id);
  if (ich != 0) return;
  // The atoms and molecules first: a failed transformation writes nothing.
  float unit[36] = {};
  // With a unit matrix the transformation changes no axes and applies only the shift p.
  for (int k = 0; k < n; ++k) unit[k * n + k] = 1.f;
  callem40settrop(1, unit, p);
  callem40settr(1);
  int tich = 0;
  callem40transall(tich);
  // The error flag is cleared and the copies are deleted, so the failure does not carry over into
  // the next command.
  if (tich != 0 || units.ErrFlag != 0) {
    units.ErrFlag = 0;
    deletefile(usedpart(units.M40CopyName));
    deletefile(usedpart(units.M41CopyName));
    deletefile(usedpart(units.M50CopyName));
    return;
  }
  originshiftoperators(p);
  savephase();
  iom40(1, 0);
  // m50 is written only after m40 went through without an error.
  if (units.ErrFlag == 0) iom50(1, 0);
  deletefile(usedpart(units.M40CopyName));
  deletefile(usedpart(units.M50CopyName));
}

}  // namespace vorn
