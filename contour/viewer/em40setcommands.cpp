/*
 * Prepares the commands and settings for the three stages of the hydrogen map: a refinement run,
 * the Fourier calculation and the section to be drawn. The first two write their settings to the
 * command file, while the third fills the plane and drawatom records in memory. The section
 * depends on the keep records of group 1 and on the placed hydrogens, so these must be in place
 * when it is set up. Its failures are reported through the error flag.
 */
#include "contour/viewer/em40setcommands.h"

#include <cmath>
#include <string>

#include "contour/maps/conprelim.h"
#include "contour/contour.h"
#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "editm40/hydrogens/em40setnewh.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/draw/axes.h"

namespace vorn {

void em40setcommandsrefine() {
  opencommandsrefine();
  // No cycles are refined; the run serves to get structure factors and to call the Fourier step.
  nactic.KeyValue(RefCycles).i = 0;
  nactic.KeyValue(RefCallFour).i = 1;
  nactic.KeyValue(RefSelSat).i = 0;
  // Clears the keep commands before the rewrite, so a caller that still needs the group must hold
  // its own copy.
  keepc.NKeep = 0;
  rewritecommandsrefine(1);
}

void em40setcommandsfourier() {
  int scope = 1;
  defaultfourier();
  rewritecommandsfourier(1, scope);
  opencommandsfourier(scope);
  // Values go both to the keyword table and to the Fourier settings, so the two agree when the
  // commands are written.
  auto setint = [](int slot, int v) {
    nactic.KeyValue(slot).i = v;
    setfourint(slot, v);
  };
  auto setreal = [](int slot, float v) {
    nactic.KeyValue(slot).r = v;
    setfourreal(slot, v);
  };
  setint(FourWeight, 1);
  setint(FourMaptype, 6);
  setint(FourPeaks, 0);
  setreal(FourStep, 0.1f);
  setreal(FourSnlmx, 0.5f);
  // Dimensions above the third are limited to the single value 0. For an ordinary structure the
  // loop does not run.
  for (int i = 4; i <= modul.NDim; ++i) {
    limits.LimFirst(i) = 0.f;
    limits.LimLast(i) = 0.f;
    limits.LimStep(i) = 0.1f;
  }
  rewritecommandsfourier(1, scope);
}

void em40setcommandscontour() {
  Keepc& kc = keepc;
  units.ErrFlag = 0;
  conprelim();
  if (units.ErrFlag != 0) return;
  const int nh = kc.KeepNH(1);
  // The model was read again: the slots of the group by name.
  kc.KeepAt(1, 1) = ktatmol(usedpart(kc.KeepAtName(1, 1)));
  for (int i = 1; i <= nh; ++i) kc.KeepAt(7 + i, 1) = ktatmol(usedpart(kc.KeepAtName(7 + i, 1)));
  Drawatc& d = drawatc;
  d.NDrawAtom = nh + 1;
  for (int c = 1; c <= d.NDrawAtom; ++c) {
    // The central atom is in slot 1 and the hydrogens start at slot 8: command 2 takes 6 + 2 = 8,
    // command 3 takes 9.
    d.DrawAtomText(c) = tofield(usedpart(kc.KeepAtName(c == 1 ? 1 : 6 + c, 1)), 80);
    d.DrawAtomColour(c) = colororder(c == 1 ? "Red" : "Green");
    d.DrawAtomBond(c) = 1.2f;
    d.DrawAtomOff(c) = 0;
  }
  const int ia = kc.KeepAt(1, 1);
  if (ia < 1) {
    fechybne(-1.f, -1.f, "the central atom \"" + std::string(usedpart(kc.KeepAtName(1, 1))) + "\" isn't present on M40", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  float centre[3] = {0.f, 0.f, 0.f};
  for (int i = 1; i <= nh; ++i) {
    const int h = kc.KeepAt(7 + i, 1);
    // Mean of the hydrogen positions, which becomes the first point of the plane.
    for (int l = 1; l <= 3; ++l) centre[l - 1] += h >= 1 ? cm4.AtX(l, h) / static_cast<float>(nh) : 0.f;
  }
  const std::string neighbour(usedpart(kc.KeepAtName(2, 1)));
  int in = 0, isym = 0, ierr = 0;
  float xn[6], dx4[3], tz[3];
  atsym(neighbour, in, xn, dx4, tz, isym, ierr);
  if (ierr != 0 || in < 1) {
    fechybne(-1.f, -1.f, "the neighbour atom \"" + neighbour + "\" isn't present on M40", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  const float x[3] = {cm4.AtX(1, ia), cm4.AtX(2, ia), cm4.AtX(3, ia)};
  const int isw = std::max(1, cm4.AtPart(in)), kp = metrics.KPhase;
  float u[3];
  // The bond from the neighbour to the central atom, in lattice coordinates; lengths and angles
  // therefore need the metric tensor.
  for (int l = 0; l < 3; ++l) u[l] = x[l] - xn[l];
  // The lattice axis most nearly perpendicular to the bond fixes the cone's first direction.
  float gu[3] = {0.f, 0.f, 0.f}, uu = 0.f;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) gu[i] += metrics.MetricDir(i + 1, j + 1, isw, kp) * u[j];
    uu += u[i] * gu[i];
  }
  float least = 2.f;
  int axis = 1;
  for (int k = 1; k <= 3; ++k) {
    const float g = metrics.MetricDir(k, k, isw, kp);
    // Cosine between the bond and axis k, without sign. The smallest marks the axis nearest to
    // perpendicular; a zero length counts as 1, the least suitable.
    const float c = uu > 0.f && g > 0.f ? std::fabs(gu[k - 1]) / std::sqrt(uu * g) : 1.f;
    if (c < least) {
      least = c;
      axis = k;
    }
  }
  // The reference point lies one lattice step from the neighbour along that axis, so it cannot
  // fall in line with the bond and leave the torsion undefined.
  for (int l = 0; l < 3; ++l) xn[3 + l] = xn[l] + (l + 1 == axis ? 1.f : 0.f);
  const int n = kc.KeepType(1) == 11 ? 3 : 2;
  float at0[9], at90[9];
  // Hydrogen positions at torsions 0 and 90 give two directions in the ring, which with the centre
  // fix the plane.
  em40allbutoneh(x, xn, at0, n, 1.f, 0.f, isw);
  em40allbutoneh(x, xn, at90, n, 1.f, 90.f, isw);
  Conplane& p = conplane;
  for (int l = 1; l <= 3; ++l) {
    p.PlanePoint(l, 1) = centre[l - 1];
    p.PlanePoint(l, 2) = at0[l - 1];
    p.PlanePoint(l, 3) = at90[l - 1];
  }
  for (int k = 1; k <= 3; ++k) p.PlanePointKind(k) = 2;
  // A square of 3 by 3 shifted by half its side, 1.5, so the centre of the hydrogens lies in the
  // middle. The third scope of 0 leaves a single section, and a step of 0.1 divides a side into
  // 30.
  p.PlaneScope(1) = p.PlaneScope(2) = 3.f;
  p.PlaneScope(3) = 0.f;
  p.PlaneShift(1) = p.PlaneShift(2) = 1.5f;
  p.PlaneShift(3) = 0.f;
  p.PlaneStep = 0.1f;
}

}  // namespace vorn
