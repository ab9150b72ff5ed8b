/*
 * Follows an interatomic distance over a grid of points in t. distcentralagainstt has to run
 * first, because distimageatt and distpairagainstt read the central atom's waves from the shared
 * disttarrays. For one neighbour image the waves are evaluated, each grid point gives a difference
 * vector with its s.u., and the points that pass the occupancy cut go to the record files and into
 * a running summary. The minimum in that summary then decides whether the pair is kept and listed.
 */
#include <cmath>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/metrics/qbyx.h"
#include "dist/dist.h"
#include "dist/distagainstt.h"
#include "dist/distcomposite.h"
#include "dist/distimages.h"
#include "dist/distlisting.h"
#include "dist/distpairlimit.h"
#include "dist/distrecords.h"
#include "dist/nactidist.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/indexpack.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

// Central and SigCentral serve one central atom, while the other arrays are overwritten by the
// next image. Three-component arrays are packed by point, component c (0..2) of point k (from 1)
// at 3(k - 1) + c, so the second component of point 4 is element 10.
DistTArrays disttarrays;

namespace {

}  // namespace

bool distmodulated() {
  return modul.NDim > 3 && (cm4.NWaveMax > 0 || comp.NComp > 1) && kliced.NTAll(1) > 0;
}

void distimageshift(const DistImage& im, int isw, float* tz) {
  const int kp = metrics.KPhase;
  float total[3], q[3] = {0.f, 0.f, 0.f};
  for (int k = 0; k < 3; ++k) total[k] = im.Trans[k] + static_cast<float>(im.Latt[k]) + im.Shift[k];
  qbyx(total, q, isw);
  for (int k = 1; k <= modul.NDimI; ++k)
    tz[k - 1] = q[k - 1] - (symm.SymmTrans(3 + k, im.Op, isw, kp) + symm.CentrVec(3 + k, im.Centring, isw, kp));
}

void distagainsttheading() {
  const char* letter = "tuv";
  for (int i = 1; i <= modul.NDimI; ++i) {
    std::string interval, l;
    recwrite("('<',f9.3,',',f9.3,'>')", {kliced.TFirst(i, 1), kliced.TLast(i, 1)}, interval);
    zhusti(interval);
    recwrite("(10x,'for ',a1,' from the interval ',a,' at ',i3,' equidistant steps')",
             {std::string(1, letter[i - 1]), std::string(usedpart(interval)), kliced.NT(i, 1)}, l);
    distlistingline(l);
  }
  const int each = distint(KeyEach), lsttype = distint(KeyLstType);
  std::string l;
  if (each == 1 && lsttype == 0) recwrite("(10x,'Each step will be printed')", {}, l);
  else if (each == 0 || lsttype == 0) recwrite("(10x,'Print of steps supressed')", {}, l);
  else recwrite("(10x,'Each',i3,a2,' step will be printed')", {each, nty(each)}, l);
  distlistingline(l);
}

void distcentralagainstt(int i) {
  const float zero[3] = {0.f, 0.f, 0.f};
  DistTArrays& a = disttarrays;
  distimagewaves(i, 1, zero, disuhl.ISWCentral, a.Central);
  const std::size_t n = static_cast<std::size_t>(a.Central.NPoints);
  a.SigCentral.resize(3 * n);
  // The s.u. of the basic coordinate and of the displacement are taken as independent: 0.003 and
  // 0.004 combine to 0.005.
  for (std::size_t p = 0; p < n; ++p)
    for (int k = 0; k < 3; ++k)
      a.SigCentral[3 * p + k] = std::hypot(csm4.sAtX(k + 1, i), a.Central.SU[3 * p + k]);
}

namespace {

// The neighbour image along t in another composite part: its grid in its own t (the coupled
// dimension's start and step divided by A), and at point k its position, basic position and
// s.u. in the central part's real space.
struct OtherPart {
  float first[3], step[3];
  int n[3];
  void grid() {
    const DistCompRelation& r = distcomprelation;
    for (int i = 1; i <= 3; ++i) {
      first[i - 1] = kliced.TGridFirst(i);
      step[i - 1] = kliced.TGridStep(i);
      n[i - 1] = kliced.TGridN(i);
    }
    // Only the coupled dimension is rescaled and the number of points stays, so point k means the
    // same step in both parts: with A = 2 a grid from 0.2 by 0.1 becomes one from 0.1 by 0.05.
    first[r.C - 1] /= r.A;
    step[r.C - 1] /= r.A;
  }
};

// Value of dimension dim at grid point k, both counted from 1, on the undivided grid: from 0 in
// steps of 0.1, point 4 gives 0.3.
float pointt(int k, int dim) {
  const int nt[3] = {kliced.TGridN(1), kliced.TGridN(2), kliced.TGridN(3)};
  int idx[3] = {1, 1, 1};
  recunpack(k, idx, nt, modul.NDimI);
  return kliced.TGridFirst(dim) + static_cast<float>(idx[dim - 1] - 1) * kliced.TGridStep(dim);
}

}  // namespace

// Neighbour minus central at point k, D with the displacements and D0 without them. The s.u.
// covers the neighbour alone; distpairagainstt brings in the central atom's share through
// SigCentral, so adding it here would count it twice.
void distimageatt(const DistImage& im, int k, const DistImageWaves& w, float* D, float* D0, float* su) {
  const DistTArrays& a = disttarrays;
  const std::size_t p = static_cast<std::size_t>(k - 1);
  if (!im.OtherPart) {
    for (int c = 0; c < 3; ++c) {
      D[c] = im.VShadow[c] + w.U[3 * p + c] - a.Central.U[3 * p + c];
      D0[c] = im.V[c];
      su[c] = std::hypot(im.Su[c], w.SU[3 * p + c]);
    }
    return;
  }
  const DistCompRelation& r = distcomprelation;
  // In another composite part even the undisplaced position depends on t, so X and X0 are both
  // worked out anew at each point.
  const float t = pointt(k, r.C);
  float X[3], X0[3], U[3];
  distcompposition(im.ZShadow, t, X);
  distcompposition(im.Zs, t, X0);
  distcompdisplacement(&w.U[3 * p], U);
  const int nd = modul.NDim;
  for (int c = 0; c < 3; ++c) {
    D[c] = X[c] - disuhl.XCentral(c + 1) + U[c] - a.Central.U[3 * p + c];
    D0[c] = X0[c] - disuhl.X0Central(c + 1);
    float s = 0.f;
    for (int j = 0; j < 3; ++j) {
      // M is stored by columns of length NDim, so j * nd + c is row c, column j. The errors go
      // through it as independent ones, their squares added without covariances.
      const float e = r.M[j * nd + c] * std::hypot(im.Su[j], w.SU[3 * p + j]);
      s += e * e;
    }
    su[c] = std::sqrt(s);
  }
}

void distimagewavesof(int j, const DistImage& im, DistImageWaves& w) {
  float tz[3] = {0.f, 0.f, 0.f};
  distimageshift(im, disuhl.ISWNeighbour, tz);
  const int isym = im.Sign == 2 ? -im.Op : im.Op;
  if (!im.OtherPart) {
    distimagewaves(j, isym, tz, disuhl.ISWNeighbour, w);
    return;
  }
  OtherPart o;
  o.grid();
  distimagewaves(j, isym, tz, disuhl.ISWNeighbour, o.first, o.step, o.n, w);
}

// Point records are written before the limit is tested, so keep = false does not mean that nothing
// reached DistL61Unit. A failed write also returns early, and units.ErrFlag tells it from a
// rejected pair.
void distpairagainstt(int I, int J, const DistImage& im, const DistRecord& r2, bool& keep) {
  keep = false;
  DistTArrays& a = disttarrays;
  const int kp = metrics.KPhase;
  const int iswc = disuhl.ISWCentral;
  const bool run = kliced.DistRun == 1;
  const bool columns = distint(KeyLstType) == 0;
  const int each = distint(KeyEach);
  const float cut = distreal(KeyOccCut), ind = distreal(KeyOccInd);
  distimagewavesof(J, im, a.First);
  const int n = std::min(a.Central.NPoints, a.First.NPoints);
  a.Diff.assign(3 * static_cast<std::size_t>(n), 0.f);
  a.Dist.assign(static_cast<std::size_t>(n), 0.f);
  a.SDist.assign(static_cast<std::size_t>(n), 0.f);
  a.SigFirst.assign(3 * static_cast<std::size_t>(n), 0.f);
  DistTSummary st;
  DistRecord t = r2;
  t.Tag = "  ";
  for (int k = 1; k <= n; ++k) {
    const std::size_t p = static_cast<std::size_t>(k - 1);
    float D[3], D0[3], gd[3], der[6], sig[6];
    distimageatt(im, k, a.First, D, D0, &a.SigFirst[3 * p]);
    const float o0 = a.Central.Occ[p], o1 = a.First.Occ[p];
    if (o0 <= cut || o1 <= cut) continue;
    float d2 = 0.f;
    for (int r = 1; r <= 3; ++r) {
      gd[r - 1] = 0.f;
      for (int c = 1; c <= 3; ++c) gd[r - 1] += metrics.MetricDir(r, c, iswc, kp) * D[c - 1];
      d2 += D[r - 1] * gd[r - 1];
    }
    const float d = std::sqrt(std::fmax(d2, 0.f));
    for (int c = 0; c < 3; ++c) {
      // Derivatives of d with respect to the central and neighbour coordinates, equal with
      // opposite signs; at d = 0 they are undefined and set to 0. For unit axes and D = (3, 0, 4),
      // d is 5 and they are -0.6, 0, -0.8 and 0.6, 0, 0.8; an s.u. of 0.01 on every coordinate
      // then gives about 0.014.
      der[c] = d > 0.f ? -gd[c] / d : 0.f;
      der[c + 3] = d > 0.f ? gd[c] / d : 0.f;
      sig[c] = a.SigCentral[3 * p + c];
      sig[c + 3] = a.SigFirst[3 * p + c];
      a.Diff[3 * p + c] = D[c];
    }
    a.Dist[p] = d;
    float s = sigma(der, sig, 6);
    if (s < 1e-5f) s = 0.f;
    a.SDist[p] = s;
    st.add(d, s, k);
    // Set again at every point, because the DistL62Unit record below switches the same t to one
    // integer.
    t.NInt = 2;
    t.I1 = t.I2 = k;
    float d0 = r2.R[1];
    if (im.OtherPart) {
      float g0[3];
      for (int r = 1; r <= 3; ++r) {
        g0[r - 1] = 0.f;
        for (int c = 1; c <= 3; ++c) g0[r - 1] += metrics.MetricDir(r, c, iswc, kp) * D0[c - 1];
      }
      d0 = std::sqrt(std::fmax(D0[0] * g0[0] + D0[1] * g0[1] + D0[2] * g0[2], 0.f));
    }
    t.R = {d0, d, s, o0, o1, 0.f, 0.f};
    if (!distrecordout(DistL61Unit, t)) return;
    if (run && each > 0 && (k - 1) % each == 0) {
      t.NInt = 1;
      if (!distrecordout(DistL62Unit, t)) return;
    }
  }
  // The pair is judged by its closest approach, so one point within the limit is enough, equality
  // included. In the cell listing the image's own cell is already on the page by now and has to be
  // taken back.
  if (st.Count == 0 || st.Min > distpairlimit(J)) {
    if (run && columns) distcellwithdraw();
    return;
  }
  keep = true;
  if (!run) return;
  const float avg = st.average(), savg = st.averagesu();
  if (!columns) {
    distm61distheader(cm4.Atom(I), cm4.Atom(J), r2.R[1], r2.R[2], r2.Text);
    if (im.OtherPart)
      distlistingline("  min : " + distvaluetext(st.Min, st.SMin, 4));
    else
      distlistingline("  ave : " + distvaluetext(avg, savg, 4) + "  min : " + distvaluetext(st.Min, st.SMin, 4) + "  max : " +
           distvaluetext(st.Max, st.SMax, 4));
  } else if (im.OtherPart) {
    // "<": the minimum lies at an end of the grid, so the true one may lie beyond it.
    std::string c = " min         " + distvaluetext(st.Min, st.SMin, 4);
    if (st.KMin == 1 || st.KMin == kliced.TGridN(1)) c[8] = '<';
    distcell(c);
  } else {
    distcell(" ave         " + distvaluetext(avg, savg, 4));
    distcell(" min         " + distvaluetext(st.Min, st.SMin, 4));
    distcell(" max         " + distvaluetext(st.Max, st.SMax, 4));
  }
  DistRecord s4 = r2;
  s4.Tag = "#4";
  s4.NInt = 1;
  s4.R = {r2.R[0], avg, savg, st.Min, st.SMin, st.Max, st.SMax};
  if (!distrecordout(DistL62Unit, s4)) return;
  if (!columns) return;
  // A step of 0 must not enter the loop, which would never advance.
  if (each != 0) {
    const int ndi = modul.NDimI;
    const int nt[3] = {kliced.TGridN(1), kliced.TGridN(2), kliced.TGridN(3)};
    for (int k = 1; k <= n; k += each) {
      const std::size_t p = static_cast<std::size_t>(k - 1);
      const float o0 = a.Central.Occ[p], o1 = a.First.Occ[p];
      if (o0 <= cut || o1 <= cut) continue;
      int idx[3] = {1, 1, 1};
      recunpack(k, idx, nt, ndi);
      std::string c;
      recwrite("(2x,f5.3)", {kliced.TGridFirst(1) + static_cast<float>(idx[0] - 1) * kliced.TGridStep(1)}, c);
      // Padding to 13 characters lines the value up with the ave, min and max cells. The format
      // starts with two blanks, so the asterisk overwrites nothing.
      c = tofield(c, 13) + distvaluetext(a.Dist[p], a.SDist[p], 4);
      if (o0 <= ind || o1 <= ind) c[0] = '*';
      distcell(c);
    }
  }
  distcell(std::string(26, '-'));
}

}  // namespace vorn
