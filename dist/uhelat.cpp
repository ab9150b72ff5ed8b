// The angles at the central atom between the accepted first atom and every later neighbour
// image (the second atom), as listing lines or cells and as "#3" records; for a modulated
// structure also along t with the average, minimum and maximum.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "dist/dist.h"
#include "dist/distagainstt.h"
#include "dist/distat.h"
#include "dist/distcomposite.h"
#include "dist/distgeometry.h"
#include "dist/distimages.h"
#include "dist/distlisting.h"
#include "dist/distrecords.h"
#include "dist/nactidist.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

struct SecondImages : DistImageSink {
  int I = 0, J = 0, j = 0;
  bool run = false, columns = false, modulated = false;
  DistImageWaves second;

  void take(const DistImage& im) override {
    // The first atom itself.
    if (j == J && im.Candidate == disuhl.ImageFirst) return;
    // The second atom's s.u. fill places 7 to 9 of DistSig. Places 1 to 6 belong to the central
    // and first atoms and stay valid for the next image.
    for (int k = 1; k <= 3; ++k) {
      angles.AngleVec(k) = im.V[k - 1];
      angles.GAngleVec(k) = im.GV[k - 1];
      angles.DistSig(k + 6) = im.Su[k - 1];
    }
    angles.AngleSq = im.VSq;
    // Across composite parts there is no angle of the basic structure: 0 stands for it.
    float angle = 0.f, su = 0.f;
    if (!im.OtherPart)
      distang(&angles.DistVec(1), &angles.GDistVec(1), &angles.GAngleVec(1), angles.DistSq, angles.AngleSq,
              &angles.DistSig(1), angle, su);
    if (su < 0.0001f) su = 0.f;
    std::string text, cif;
    distimagecodes(im, disuhl.ISWNeighbour, text, cif);
    // For a modulated structure the heading waits until againstt() has found at least one point
    // with all three atoms present.
    if (run && !columns && !modulated) distm61angleheader(cm4.Atom(J), cm4.Atom(I), cm4.Atom(j), angle, su, text);
    DistRecord r;
    r.Tag = "#3";
    r.Name = cm4.Atom(j);
    r.NInt = 1;
    r.I1 = cm4.AtType(j);
    r.R = {disuhl.OccMult(j), angle, su, 0.f, 0.f, 0.f, 0.f};
    r.Text = text;
    r.Code = cif;
    r.Flag = 1;
    // The first record file gets the angle in each run, the second only when DistRun is 1.
    distrecordout(DistL61Unit, r);
    if (units.ErrFlag != 0) return;
    if (run) {
      distrecordout(DistL62Unit, r);
      if (units.ErrFlag != 0) return;
      if (columns) {
        distcell("  " + distnamecell(cm4.Atom(j)) + "..." + tofield(distvaluetext(angle, su, 2), 19));
        fflush();
      }
    }
    if (modulated) againstt(im, r, angle, su);
  }

  // The angle at every point of the central atom's grid where the three atoms are present.
  void againstt(const DistImage& im, const DistRecord& r3, float angle, float su) {
    const DistTArrays& a = disttarrays;
    const int kp = metrics.KPhase;
    const int iswc = disuhl.ISWCentral;
    const float cut = distreal(KeyOccCut);
    const int each = distint(KeyEach);
    distimagewavesof(j, im, second);
    // The shortest of the four lengths is used, so no occupancy or distance array is read past its
    // end.
    const int n = std::min({a.Central.NPoints, a.First.NPoints, second.NPoints, static_cast<int>(a.Dist.size())});
    std::vector<float> at(static_cast<std::size_t>(std::max(n, 0)), 0.f), sat(at.size(), 0.f);
    DistTSummary st;
    DistRecord t = r3;
    t.Tag = "  ";
    for (int k = 1; k <= n; ++k) {
      const std::size_t p = static_cast<std::size_t>(k - 1);
      // Skipped points keep 0 in at and sat. closingcells() applies the same test with the same
      // limit, so these zeros are not printed as angles.
      if (!present(p, cut)) continue;
      float u[3], gu[3], v[3], v0[3], gv[3], s[9], uu = 0.f, vv = 0.f;
      distimageatt(im, k, second, v, v0, &s[6]);
      for (int c = 0; c < 3; ++c) {
        u[c] = a.Diff[3 * p + c];
        s[c] = a.SigCentral[3 * p + c];
        s[c + 3] = a.SigFirst[3 * p + c];
      }
      // Both vectors are multiplied by the metric of the central atom's composite part, which
      // gives the scalar products distang() needs.
      for (int r = 1; r <= 3; ++r) {
        gu[r - 1] = gv[r - 1] = 0.f;
        for (int c = 1; c <= 3; ++c) {
          gu[r - 1] += metrics.MetricDir(r, c, iswc, kp) * u[c - 1];
          gv[r - 1] += metrics.MetricDir(r, c, iswc, kp) * v[c - 1];
        }
        uu += u[r - 1] * gu[r - 1];
        vv += v[r - 1] * gv[r - 1];
      }
      float ak = 0.f, sk = 0.f;
      distang(u, gu, gv, uu, vv, s, ak, sk);
      if (sk < 0.0001f) sk = 0.f;
      at[p] = ak;
      sat[p] = sk;
      st.add(ak, sk, k);
      // Set anew at each point, because the copy for the second file below changes NInt to 1 in
      // the same record.
      t.NInt = 2;
      t.I1 = t.I2 = k;
      t.R = {0.f, ak, sk, a.Central.Occ[p], a.First.Occ[p], second.Occ[p], 0.f};
      distrecordout(DistL61Unit, t);
      if (units.ErrFlag != 0) return;
      // Counting starts at the first point: a period of 5 writes points 1, 6, 11 and so on, and 0
      // writes none.
      if (run && each > 0 && (k - 1) % each == 0) {
        t.NInt = 1;
        distrecordout(DistL62Unit, t);
        if (units.ErrFlag != 0) return;
      }
    }
    if (!run) return;
    // No point had all three atoms, so the cell that take() has already written is taken back. In
    // the other form nothing was printed yet.
    if (st.Count == 0) {
      if (columns) distcellwithdraw();
      return;
    }
    if (!columns) distm61angleheader(cm4.Atom(J), cm4.Atom(I), cm4.Atom(j), angle, su, r3.Text);
    // With a second atom in another composite part the average, minimum, maximum and the "#5"
    // record are left out, and just the single points are shown.
    if (im.OtherPart) {
      closingcells(n, at, sat);
      return;
    }
    const float avg = st.average(), savg = st.averagesu();
    if (columns) {
      distcell(tofield("  ave", 13) + tofield(distvaluetext(avg, savg, 2), 19));
      distcell(tofield("  min", 13) + tofield(distvaluetext(st.Min, st.SMin, 2), 19));
      distcell(tofield("  max", 13) + tofield(distvaluetext(st.Max, st.SMax, 2), 19));
    } else {
      const std::string l = "       ave : " + distvaluetext(avg, savg, 2) + "  min : " + distvaluetext(st.Min, st.SMin, 2) +
                            "  max : " + distvaluetext(st.Max, st.SMax, 2);
      newln(1);
      unitwriterecord(units.ListingUnit, l.substr(0, std::min<std::size_t>(l.size(), 80)));
    }
    // The summary record keeps the name, codes and first value of the "#3" record and replaces the
    // rest by the three statistics with their s.u.
    DistRecord s5 = r3;
    s5.Tag = "#5";
    s5.R = {r3.R[0], avg, savg, st.Min, st.SMin, st.Max, st.SMax};
    distrecordout(DistL62Unit, s5);
    if (units.ErrFlag != 0) return;
    closingcells(n, at, sat);
  }

  // All three atoms present at point p (0-based).
  bool present(std::size_t p, float limit) const {
    const DistTArrays& a = disttarrays;
    return a.Central.Occ[p] > limit && a.First.Occ[p] > limit && second.Occ[p] > limit;
  }

  // The cells of every each-th point and the closing cell of the compact form.
  void closingcells(int n, const std::vector<float>& at, const std::vector<float>& sat) {
    if (!columns) return;
    const float cut = distreal(KeyOccCut), ind = distreal(KeyOccInd);
    const int each = distint(KeyEach);
    if (each != 0) {
      const int nt[3] = {kliced.TGridN(1), kliced.TGridN(2), kliced.TGridN(3)};
      for (int k = 1; k <= n; k += each) {
        const std::size_t p = static_cast<std::size_t>(k - 1);
        if (!present(p, cut)) continue;
        int idx[3] = {1, 1, 1};
        // The running point number is split into one index per internal dimension, and the cell
        // shows t of the first of them. With a first t of 0 and a step of 0.1, index 3 prints
        // 0.200.
        recunpack(k, idx, nt, modul.NDimI);
        std::string c;
        recwrite("(3x,f5.3)", {kliced.TGridFirst(1) + static_cast<float>(idx[0] - 1) * kliced.TGridStep(1)}, c);
        c = tofield(c, 13) + tofield(distvaluetext(at[p], sat[p], 4), 19);
        // A star in the second character marks a point whose atoms all pass the calculation limit
        // but not all the indication limit.
        if (!present(p, ind)) c[1] = '*';
        distcell(c);
      }
    }
    distcell(std::string(26, '-'));
  }
};

}  // namespace

// The loop begins at J itself, not after it, because other images of the same atom also form
// angles with the first one. take() drops just the image that is the first atom.
void uhelat(int I, int J) {
  SecondImages sink;
  sink.I = I;
  sink.J = J;
  sink.run = kliced.DistRun == 1;
  sink.columns = distint(KeyLstType) == 0;
  sink.modulated = distmodulated();
  const int iswc = disuhl.ISWCentral;
  const int saved = disuhl.ISWNeighbour;
  const int nat = std::min(cm4.NAtAll, MaxAtAll);
  for (int j = J; j <= nat && units.ErrFlag == 0; ++j) {
    if (cm4.AtPhase(j) != metrics.KPhase || cm4.AtType(j) <= 0 || kliced.NeighbourFlag(j) != 1) continue;
    // A part number below 1 counts as part 1. The shared value must be set before distimages(),
    // since take() uses it when it makes the symmetry codes.
    disuhl.ISWNeighbour = cm4.AtPart(j) >= 1 ? cm4.AtPart(j) : 1;
    // A failed preparation ends the loop, not the function, so the caller's neighbour part is
    // still restored below.
    if (disuhl.ISWNeighbour != iswc && !distcompprepare(iswc, disuhl.ISWNeighbour)) break;
    sink.j = j;
    distimages(I, j, sink);
  }
  disuhl.ISWNeighbour = saved;
  // The distance search goes on with the relation of its own neighbour.
  if (disuhl.ISWNeighbour != iswc && units.ErrFlag == 0) distcompprepare(iswc, disuhl.ISWNeighbour);
}

}  // namespace vorn
