// Bond-valence sums of the central atoms of a Dist run from the neighbour records of .l61:
// one value with its s.u., or for a modulated structure the sum at every t point summarised.
#include <cmath>
#include <string>
#include <vector>

#include "crystal/scattering/bondval.h"
#include "dist/dist.h"
#include "dist/distat.h"
#include "dist/distlisting.h"
#include "dist/distrecords.h"
#include "dist/nactidist.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// Running totals of one central atom. v and q are the sum and its variance for an unmodulated
// structure; vt and qt hold the same per t point, index 0 being point 1. n rises with each
// contribution, so n = 0 means that the arrays are still clear and finish may leave without
// clearing them.
struct Sums {
  bool modulated = false;
  std::string name;
  int type = 0, part = 1, n = 0;
  double v = 0., q = 0.;
  std::vector<double> vt, qt;

  // The line of the central atom just read, when a neighbour contributed.
  void finish() {
    if (name.empty() || n == 0) return;
    const std::string head = "Bond valence for : " + tofield(name, 8);
    if (!modulated) {
      distlistingline(head + distvaluetext(static_cast<float>(v), static_cast<float>(std::sqrt(q)), 3));
      return;
    }
    const int npts = std::min(kliced.NTAll(part), static_cast<int>(vt.size()));
    double vmax = -1., smax = 0., vmin = 1e30, smin = 0., sum = 0., ssum = 0.;
    int m = 0;
    for (int k = 0; k < npts; ++k) {
      // Points with no valence stay out of the average: sums of 1.8, 0 and 2.2 give 2.0. The s.u.
      // printed with the average is the mean of the s.u.s at the points used.
      if (!(vt[static_cast<std::size_t>(k)] > 0.)) continue;
      const double val = vt[static_cast<std::size_t>(k)], su = std::sqrt(qt[static_cast<std::size_t>(k)]);
      if (val > vmax) vmax = val, smax = su;
      if (val < vmin) vmin = val, smin = su;
      sum += val;
      ssum += su;
      ++m;
    }
    std::fill(vt.begin(), vt.end(), 0.);
    std::fill(qt.begin(), qt.end(), 0.);
    if (m == 0) return;
    std::string second = tofield(distvaluetext(static_cast<float>(sum / m), static_cast<float>(ssum / m), 3), 10) + " minimum : ";
    second = tofield(second + distvaluetext(static_cast<float>(vmin), static_cast<float>(smin), 3), 31) + "  maximum : " + distvaluetext(static_cast<float>(vmax), static_cast<float>(smax), 3);
    distlistingline(usedtext(head + " average : ") + " " + usedtext(second));
  }
};

}  // namespace

void distbondvalsums() {
  const int unit = DistL61Unit;
  unitclose(unit);
  openfile(unit, std::string(usedpart(file.StructureName)) + ".l61", "unformatted", "old");
  if (units.ErrFlag != 0) return;
  newpg(0);
  Sums s;
  s.modulated = modul.NDimI > 0 && modul.NDim > 3;
  // One allocation serves central atoms of every part, so it takes the longest grid.
  int maxpts = 0;
  for (int p = 1; p <= MaxComp; ++p) maxpts = std::max(maxpts, kliced.NTAll(p));
  s.vt.assign(static_cast<std::size_t>(std::max(maxpts, 1)), 0.);
  s.qt.assign(s.vt.size(), 0.);
  bool progress = false;
  if (s.modulated) {
    int total = 0;
    DistRecord r;
    while (readdistrecord(unit, r)) ++total;
    // The counting pass has read to the end; without the rewind the summation would find no
    // records.
    unitrewind(unit);
    feflowchartopen(-1.f, -1.f, 1000, std::max(total, 1), "Summation of bond-valences", "", "");
    progress = true;
  }
  const float cut = distreal(KeyOccCut);
  bool first = true, neighbour = false;
  int ntype = 0, steps = 0;
  float noccmult = 0.f;
  DistRecord r;
  while (readdistrecord(unit, r)) {
    if (progress && !distprogressstep(steps)) {
      progress = false;
      break;
    }
    if (r.Tag == "#1") {
      if (first) {
        newln(1);
        unitwriterecord(units.ListingUnit, "");
        first = false;
      }
      // A new heading closes the atom before it, so finish must run before the fields are
      // overwritten. At the first heading the name is still empty and nothing is listed.
      s.finish();
      s.name = r.Name;
      s.type = r.I1;
      s.part = r.NInt == 2 && r.I2 >= 1 ? r.I2 : 1;
      s.n = 0;
      s.v = s.q = 0.;
      neighbour = false;
      continue;
    }
    const int tc = s.type;
    if (r.Tag == "#2") {
      neighbour = false;
      const int tj = r.I1;
      if (tc < 1 || tj < 1 || tc > MaxAtType || tj > MaxAtType) continue;
      if (s.modulated) {
        // The valence waits for the t records that follow; this record supplies only the type and
        // the factor R[0].
        neighbour = true;
        ntype = tj;
        noccmult = r.R[0];
        continue;
      }
      if (bondval.BondValGiven(tc, tj) != 1) continue;
      const double b = bondval.BondValB(tc, tj);
      // The slope of the valence in d is -v / b, which gives the s.u. below: with R[0] = 1, R0 =
      // 1.9, b = 0.37, d = 2.0 and s.u. 0.002 the bond adds 0.763 with an s.u. of 0.004.
      const double v = r.R[0] * std::exp((bondval.BondValR0(tc, tj) - r.R[1]) / b);
      ++s.n;
      s.v += v;
      s.q += (v * r.R[2] / b) * (v * r.R[2] / b);
      continue;
    }
    if (r.Tag == "  " && neighbour && r.NInt == 2) {
      const int k = r.I1;
      if (k < 1 || k > static_cast<int>(s.vt.size()) || bondval.BondValGiven(tc, ntype) != 1) continue;
      // R: value of the basic structure, value at t, its s.u., occupancies of the pair.
      const float d = r.R[1], sd = r.R[2], occc = r.R[3], occn = r.R[4];
      // A distance equal to the limit counts, an occupancy equal to the cutoff does not. The
      // central atom's occupancy only decides here, while the neighbour's also scales the valence.
      if (d > disuhl.DMaxType(tc) || occc <= cut || occn <= cut) continue;
      const double b = bondval.BondValB(tc, ntype);
      const double v = occn * noccmult * std::exp((bondval.BondValR0(tc, ntype) - d) / b);
      ++s.n;
      s.vt[static_cast<std::size_t>(k - 1)] += v;
      s.qt[static_cast<std::size_t>(k - 1)] += (sd * v / b) * (sd * v / b);
      continue;
    }
    // Point records after another heading, such as the angles under #3, must not be taken for
    // distances of the last neighbour.
    neighbour = false;
  }
  // The last atom has no heading after it to bring out its line.
  if (units.ErrFlag == 0) s.finish();
  if (progress) feflowchartremove();
}

}  // namespace vorn
