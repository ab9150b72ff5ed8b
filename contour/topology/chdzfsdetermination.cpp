/*
 * Finds, for each direction of a theta-phi grid around atom IAtInt, the radius where uphill
 * gradient paths stop ending at that atom, and integrates the density along these rays.
 * chdzfsdetermination moves the open rays together, asks chdsearchsource where their points end,
 * and stores the radii in intprop.RZfs. chdintthr handles one phi and reads those radii when IPass
 * is 1, so the surface must be determined first; otherwise it integrates the sphere of radius
 * BetaRad. Both return early when units.ErrFlag is set.
 */
#include "contour/topology/chdzfsdetermination.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contour/topology/chdgetrhoanddrho.h"
#include "contour/topology/chdsearchsource.h"
#include "contour/topology/topolc.h"
#include "crystal/model/cm4.h"
#include "crystal/maths/gauleg.h"
#include "platform/files/fileunits.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/feinterrupt.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

std::string formatted(std::string_view format, std::initializer_list<RecOut> items) {
  std::string out;
  recwrite(format, items, out);
  return out;
}

// Unit vector of the grid direction; it and ip count from 1.
void direction(int it, int ip, float* u) {
  u[0] = intprop.SinTheta(it) * intprop.CosPhi(ip);
  u[1] = intprop.SinTheta(it) * intprop.SinPhi(ip);
  u[2] = intprop.CosTheta(it);
}

std::string interrupttext(int cycle, float step) {
  const std::string name = cm4.Atom(intprop.IAtInt).substr(0, 7);
  return "ZFS for " + name + ", " + formatted("('Cycle :',i3,', step/accuracy : ',f6.4,'/',f6.4)",
                                               {cycle, step, intprop.ZfsAcc});
}

}  // namespace

void chdzfsdetermination() {
  const int ia = intprop.IAtInt, nt = intprop.NTheta, np = intprop.NPhi, n = nt * np;
  std::vector<float> r(static_cast<std::size_t>(n)), step(r.size()), xyz(3 * r.size());
  std::vector<char> settled(r.size(), 0), movedin(r.size(), 0), movedout(r.size(), 0);
  std::vector<int> state(r.size());
  const float beta = intprop.BetaRad(ia);
  // The radii found are stored only after the last cycle, so a break leaves RZfsMax in the whole
  // grid.
  for (int it = 1; it <= nt; ++it)
    for (int ip = 1; ip <= np; ++ip) intprop.RZfs(it, ip) = intprop.RZfsMax;
  for (int k = 0; k < n; ++k) {
    step[k] = 4.f * intprop.ZfsStepQ;
    r[k] = beta + step[k];
  }
  auto place = [&](int k) {
    // Theta is the slow index: with np = 32, k = 70 is it = 3, ip = 7.
    float u[3];
    direction(k / np + 1, k % np + 1, u);
    for (int i = 0; i < 3; ++i) xyz[3 * k + i] = intprop.XCart(i + 1, ia) + r[k] * u[i];
  };
  for (int k = 0; k < n; ++k) place(k);
  feopeninterrupt(-1.f, -1.f, interrupttext(1, 4.f * intprop.ZfsStepQ));
  for (int cycle = 1;; ++cycle) {
    chdsearchsource(xyz.data(), reinterpret_cast<const bool*>(settled.data()), n, 5, state.data());
    if (units.ErrFlag != 0) {
      fecloseinterrupt();
      return;
    }
    int answer = 0;
    for (int k = 0; k < n; ++k) {
      if (settled[k]) continue;
      // The states are packed, one per unsettled ray: with rays 0 and 2 of four settled, state[0]
      // belongs to ray 1 and state[1] to ray 3. The counter must advance before the step test, or
      // later rays would read a neighbour's answer.
      const int s = state[answer++];
      if (step[k] <= intprop.ZfsAcc) {
        settled[k] = 1;
        continue;
      }
      // Full steps until the ray has moved both ways, then halving on each move. From 1.2 with
      // step 0.2: inside, 1.4; inside, 1.6; outside, step 0.1 and 1.5; inside, step 0.05 and 1.55.
      // The surface then lies within one step of r.
      if (s == 1) {
        if (movedin[k]) step[k] *= 0.5f;
        r[k] += step[k];
        movedout[k] = 1;
      } else {
        if (movedout[k]) step[k] *= 0.5f;
        r[k] -= step[k];
        movedin[k] = 1;
      }
      // Beyond RZfsMax the ray has no surface.
      if (r[k] >= intprop.RZfsMax) {
        r[k] = intprop.RZfsMax;
        settled[k] = 1;
      }
      place(k);
    }
    float sum = 0.f;
    int open = 0;
    for (int k = 0; k < n; ++k)
      if (!settled[k]) {
        sum += step[k];
        ++open;
      }
    if (open == 0) break;
    feoutputinterrupt(interrupttext(cycle + 1, sum / static_cast<float>(open)));
    bool brk = false;
    feeventinterrupt(brk);
    if (brk) {
      units.ErrFlag = 1;
      fecloseinterrupt();
      return;
    }
  }
  float rmin = 1e30f, rmax = 0.f;
  double avg = 0.0;
  for (int k = 0; k < n; ++k) {
    intprop.RZfs(k / np + 1, k % np + 1) = r[k];
    // Rays that ended at RZfsMax count in all three statistics.
    rmin = std::min(rmin, r[k]);
    rmax = std::max(rmax, r[k]);
    avg += r[k];
  }
  avg /= std::max(n, 1);
  newln(5);
  const int lst = units.ListingUnit;
  unitwriterecord(lst, "");
  unitwriterecord(lst, formatted("('Minimal ZFS distance : ',f8.3)", {rmin}));
  unitwriterecord(lst, formatted("('Maximal ZFS distance : ',f8.3)", {rmax}));
  unitwriterecord(lst, formatted("('Average ZFS distance : ',f8.3)", {static_cast<float>(avg)}));
  unitwriterecord(lst, "");
  fecloseinterrupt();
}

// Overwrites sums with the contribution of one phi; the phi weight is not included. After an error
// sums is incomplete.
void chdintthr(int iphi, float* sums, const float* wtheta) {
  std::fill(sums, sums + 60, 0.f);
  const int ia = intprop.IAtInt, nt = intprop.NTheta, np = intprop.NPhi;
  const float beta = intprop.BetaRad(ia), rmaxz = intprop.RZfsMax;
  static const int Table[11] = {12, 16, 20, 24, 28, 32, 36, 40, 48, 48, 64};
  std::vector<float> xyz, w;
  for (int it = 1; it <= nt; ++it) {
    float lo = 0.f, hi = beta;
    int nr = intprop.NRUser;
    if (intprop.IPass == 1) {
      lo = beta;
      hi = intprop.RZfs(it, iphi);
      // An isolated ray that ran out between much shorter neighbours is interpolated.
      if (hi >= rmaxz - 0.01f) {
        // The first and last theta rows lack a neighbour on one side and use phi instead. With
        // RZfsMax 8 and neighbours 2.0 and 2.4 at equal angles, hi becomes 2.2; RZfs itself keeps
        // 8.
        float a = 0.f, b = 0.f, ta = 0.f, tb = 0.f, t = 0.f;
        bool have = false;
        if (it == 1 || it == nt) {
          if (iphi > 1 && iphi < np) {
            a = intprop.RZfs(it, iphi - 1);
            b = intprop.RZfs(it, iphi + 1);
            ta = intprop.PhiNode(iphi - 1);
            tb = intprop.PhiNode(iphi + 1);
            t = intprop.PhiNode(iphi);
            have = true;
          }
        } else {
          a = intprop.RZfs(it - 1, iphi);
          b = intprop.RZfs(it + 1, iphi);
          ta = intprop.ThetaNode(it - 1);
          tb = intprop.ThetaNode(it + 1);
          t = intprop.ThetaNode(it);
          have = true;
        }
        if (have && hi - a > 0.5f * rmaxz && hi - b > 0.5f * rmaxz && tb != ta)
          hi = a + (b - a) * (t - ta) / (tb - ta);
      }
      const float d = hi - lo;
      // Node count grows with the length: d = 1.2 gives index 6, 32 nodes. The clamp also covers a
      // negative d, from a surface inside the capture sphere.
      if (d <= 2.f)
        nr = Table[std::min(10, std::max(0, static_cast<int>(std::lround(d / 0.2f))))];
      else
        nr = d <= 3.f ? 64 : 96;
      nr = std::min(nr, 96);
    }
    nr = std::min(nr, 500);
    std::vector<float> rn(static_cast<std::size_t>(nr)), wr(rn.size());
    gauleg(lo, hi, rn.data(), wr.data(), nr);
    float u[3];
    direction(it, iphi, u);
    for (int k = 0; k < nr; ++k) {
      for (int i = 0; i < 3; ++i) xyz.push_back(intprop.XCart(i + 1, ia) + rn[k] * u[i]);
      // The volume element r^2 sin(theta) is applied here, so wtheta must be weights in theta, not
      // in cos(theta).
      w.push_back(rn[k] * rn[k] * intprop.SinTheta(it) * wtheta[it - 1] * wr[k]);
    }
  }
  const int n = static_cast<int>(w.size());
  std::vector<float> val(10 * 400), props(60 * 400);
  for (int start = 0; start < n; start += 400) {
    const int m = std::min(400, n - start);
    // Order 2 gives the stride of 10 that chdcalcproperties expects.
    chdgetrhoarray(val.data(), &xyz[3 * static_cast<std::size_t>(start)], m, 2);
    chdcalcproperties(val.data(), &xyz[3 * static_cast<std::size_t>(start)], props.data(), m);
    if (units.ErrFlag != 0) return;
    for (int p = 0; p < m; ++p)
      for (int q = 0; q < 60; ++q) sums[q] += w[static_cast<std::size_t>(start + p)] * props[60 * p + q];
  }
}

}  // namespace vorn
