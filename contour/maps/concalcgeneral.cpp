/*
 * Calculates a new map section by section into a work file and then makes that file the displayed
 * map. For MapKind below 2 generalpass resamples the stored map through symmetry images; otherwise
 * modelsection sums the contributions of the prepared items, with Monte-Carlo cycles for an error
 * map when asked. The Calc fields of mapy describe the grid being made, and calculate completes
 * them before the file headers are written. concalcgeneral closes the files after success and
 * failure alike, and reopens the result on the source unit only after success.
 */
#include "contour/maps/concalcgeneral.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "contour/density/condensity.h"
#include "contour/density/conreadm85.h"
#include "contour/maps/conprelim.h"
#include "contour/contour.h"
#include "contour/sections/extmap.h"
#include "contour/density/pdfat.h"
#include "contour/drawing/vrstvy.h"
#include "crystal/model/cm4.h"
#include "fourier/m81file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/random.h"
#include "platform/blocks/units.h"
#include "platform/blocks/file.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/messages/feinterrupt.h"

namespace vorn {

// A positive value lowers the number of source sections held at once; 0 leaves the limit to the
// memory bound. A limit used on longer maps has to be at least 2, since neighbouring blocks share
// a section.
int ConHeldSectionsLimit = 0;

namespace {

constexpr int SourceUnit = 81, MapOut = 82, ErrOut = 83;

// Work arrays, kept between calculations so that a new map does not allocate them again.
struct Buffers {
  std::vector<float> section, perturbed, gx, gy, gz, variance;
  std::vector<int> filled;
};
Buffers buffers;
// Kept outside Run, which is gone when calculate returns, so that concalcgeneral can still close
// the interrupt window after a failure.
bool interruptopen = false;

// State of one calculation: P points a section, E points of the extra dimensions, A items to sum
// (1 for a general section). The arrays are references into buffers, so their contents survive
// from the previous run and have to be sized and cleared before use.
struct Run {
  int P = 0, E = 0, A = 0;
  bool model = false, errmap = false, gradient = false, progress = false, interrupt = false;
  int step = 0;  // progress counter
  float error = 100.f;  // Monte-Carlo error of the last section, percent
  std::vector<float>& section = buffers.section;
  std::vector<float>& perturbed = buffers.perturbed;
  std::vector<float>& gx = buffers.gx;
  std::vector<float>& gy = buffers.gy;
  std::vector<float>& gz = buffers.gz;
  std::vector<float>& variance = buffers.variance;
  std::vector<int>& filled = buffers.filled;
};

void errorbox(const std::string& a, const std::string& b = " ") {
  fechybne(-1.f, -1.f, a, b, 0, 2);
}

std::string fixed(float v, int width, int decimals) {
  char b[32];
  std::snprintf(b, sizeof b, "%*.*f", width, decimals, v);
  return b;
}

// One progress step; false after a confirmed Cancel.
bool advance(Run& r) {
  if (!r.progress) return true;
  int ich = 0;
  feflowchartevent(r.step, ich);
  if (ich == 3) {
    febudebreak();
    if (units.ErrFlag != 0) return false;
  }
  return true;
}

// Counts work that is skipped, so that the progress still adds up to the announced total.
bool advanceby(Run& r, long long n) {
  for (long long i = 0; i < n; ++i)
    if (!advance(r)) return false;
  return true;
}

// Crystal coordinates of the grid points of the section: origin + (i1 - 1) a1 + (i2 - 1) a2 +
// (i3 - 1) a3, summed in that order, the first sum taken once per column.
struct SectionGrid {
  std::vector<float> column;  // origin + (i1 - 1) a1, by i1
  float a2[3], a3[3];
  explicit SectionGrid(int n1) : column(static_cast<size_t>(std::max(n1, 0)) * 3) {
    for (int i1 = 1; i1 <= n1; ++i1)
      for (int i = 1; i <= 3; ++i)
        column[static_cast<size_t>(i1 - 1) * 3 + i - 1] = obrez.SecOrigin(i) + (i1 - 1) * obrez.SecAxis(i, 1);
    for (int i = 1; i <= 3; ++i) {
      a2[i - 1] = obrez.SecAxis(i, 2);
      a3[i - 1] = obrez.SecAxis(i, 3);
    }
  }
  // point (i1, i2) of section i3 into x(1..3)
  void point(int i1, int i2, int i3, float* x) const {
    const float* c = &column[static_cast<size_t>(i1 - 1) * 3];
    const float j2 = static_cast<float>(i2 - 1), j3 = static_cast<float>(i3 - 1);
    x[0] = c[0] + j2 * a2[0] + j3 * a3[0];
    x[1] = c[1] + j2 * a2[1] + j3 * a3[1];
    x[2] = c[2] + j2 * a2[2] + j3 * a3[2];
  }
};

M81Header workheader(const Run& r) {
  M81Header h;
  for (int i = 0; i < 6; ++i) {
    h.MapPoints[i] = mapy.NxCalc(i + 1);
    h.MapFirst[i] = mapy.XMinCalc(i + 1);
    h.MapLast[i] = mapy.XMaxCalc(i + 1);
    h.MapStep[i] = mapy.DxCalc(i + 1);
    h.MapAxis[i] = i + 1;
  }
  h.SectionPoints = r.P;
  // Needs r.E and NxCalc(4..6), which calculate sets beforehand.
  h.SectionCount = mapy.NxCalc(3) * r.E;
  h.MapType = mapy.MapType;
  h.PhasePart = std::max(1, mapy.MapSubsystem % 10);
  h.SatellitesPresent = zaklc.MapModulated != 0;
  h.NoModWaves = modul.NoModWaves != 0;
  return h;
}


// Passes over the source map's extra-dimension points until the section is filled.
// 0 filled, 1 failure (reported), 2 points left that no image covers.
int generalpass(Run& r, int i3, const float* x46, int& heldblock) {
  const int nsrc3 = mapy.Nx(3);
  const int psrc = mapy.NPointsSection > 0 ? mapy.NPointsSection : mapy.Nx(1) * mapy.Nx(2);
  const int q = mapy.NSecBuffered;
  // As many sections as fit into the held words, at most the q that make up the source block.
  int h = ConMaxHeldWords / psrc;
  if (ConHeldSectionsLimit > 0) h = std::min(h, ConHeldSectionsLimit);
  h = std::min(h, q);
  const int esrc = mapy.Nx(4) * mapy.Nx(5) * mapy.Nx(6);
  const int n1 = mapy.NxCalc(1), n2 = mapy.NxCalc(2);
  int left = r.P;
  for (int e = 1; e <= esrc && left > 0; ++e) {
    // Splits the running number into three indices, the first running fastest: with Nx(4) = 3 and
    // Nx(5) = 2, e = 5 gives 2, 2, 1.
    int idx[3] = {(e - 1) % mapy.Nx(4) + 1, ((e - 1) / mapy.Nx(4)) % mapy.Nx(5) + 1,
                  (e - 1) / (mapy.Nx(4) * mapy.Nx(5)) + 1};
    float ts[3];
    for (int k = 0; k < 3; ++k) ts[k] = mapy.XMin(4 + k) + (idx[k] - 1) * mapy.Dx(4 + k);
    for (int start = 1;;) {
      const int end = std::min(start + h - 1, q);
      // Gives each pair of e and start its own number: with q = 10, start 4 is block 4 for e = 1
      // and 15 for e = 2. heldblock lives in the caller, so a block can also be reused by the next
      // section; its initial -1 matches none.
      const int block = (e - 1) * (q + 1) + start;  // the same block needs no second read
      if (block != heldblock) {
        for (int j = start; j <= end; ++j) {
          // When the source covers a whole period, section q = nsrc3 + 1 is the first section
          // again, which closes the gap behind the last.
          const int s = (j > nsrc3 ? 1 : j) + nsrc3 * (e - 1);
          if (!m81readsection(SourceUnit, s, &conwork.Held[static_cast<size_t>(j - start) * psrc], psrc)) {
            if (r.progress) feflowchartremove();
            fereaderror(SourceUnit);
            return 1;
          }
        }
        heldblock = block;
      }
      mape.FirstSecHeld = start;
      mape.LastSecHeld = end;
      mape.NSecHeld = end - start + 1;
      ExmapFrame frame;
      exmapframe(frame);
      const SectionGrid grid(n1);
      int p = 0;
      float x[6];
      for (int k = 0; k < 3; ++k) x[3 + k] = x46[k];
      for (int i2 = 1; i2 <= n2; ++i2)
        for (int i1 = 1; i1 <= n1; ++i1) {
          ++p;
          // A point keeps the value of the first block that covers it, and left counts each point
          // only once.
          if (r.filled[p - 1]) continue;
          grid.point(i1, i2, i3, x);
          int found = 0;
          exmap(frame, x, p, found, ts);
          if (found) {
            r.filled[p - 1] = 1;
            --left;
            if (!advance(r)) return 1;
          }
        }
      if (left == 0 || end >= q) break;
      // The next block begins with the last section of this one, because interpolation needs the
      // sections on both sides of a point. With h = 4 and q = 10 the blocks are 1..4, 4..7 and
      // 7..10.
      start = end;
    }
  }
  return left == 0 ? 0 : 2;
}

// Value of the prepared item at grid point x (density kinds: Cartesian difference in scr).
bool itemvalue(int item, const float* x, const float* o, float* v) {
  if (zaklc.MapKind == 4) {
    const float d[3] = {x[0] - pdf.ItemX(1, item), x[1] - pdf.ItemX(2, item),
                        x[2] - pdf.ItemX(3, item)};
    // o is stored column by column, so this is the matrix times d and rr is a Cartesian length
    // that can be compared with the cutoff.
    const float c[3] = {o[0] * d[0] + o[3] * d[1] + o[6] * d[2], o[1] * d[0] + o[4] * d[1] + o[7] * d[2],
                        o[2] * d[0] + o[5] * d[1] + o[8] * d[2]};
    const float rr = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (rr > pdf.AtomCutoff) return false;
    // condensity gets only the distance as an argument; the direction goes through scr and has to
    // be set before the call.
    for (int i = 1; i <= 3; ++i) scr.ScrPoint(i) = c[i - 1];
    int ierr = 0;
    condensity(rr, item, 1, v, ierr);
    return true;
  }
  int ierr = 0;
  v[0] = pdfat(x, 0.f, item, 1, ierr);
  return true;
}

// One model-map section. false after a failure or a cancel (ErrFlag set).
bool modelsection(Run& r, int i3, const float* x46, int status_index, float z) {
  const int n1 = mapy.NxCalc(1), n2 = mapy.NxCalc(2);
  const int sub = std::clamp(mapy.MapSubsystem, 1, MaxComp);
  const float* o = &metrics.OrthoMat(1, 1, sub, metrics.KPhase);
  // 0 marks a normal section. Another value stops the summation, but the function still returns
  // true: the section is written, and calculate leaves it out of the extremes.
  int& status = conwork.SectionStatus[status_index];
  std::fill(r.section.begin(), r.section.end(), 0.f);
  if (r.gradient) {
    std::fill(r.gx.begin(), r.gx.end(), 0.f);
    std::fill(r.gy.begin(), r.gy.end(), 0.f);
    std::fill(r.gz.begin(), r.gz.end(), 0.f);
  }
  std::fill(r.variance.begin(), r.variance.end(), 0.f);
  const bool modulated = modul.NDimI > 0;
  int cycles = 0;
  if (r.errmap) {
    if (!conreadm85()) r.errmap = false;
    else {
      cycles = covar.MCCycles;
      ran1(4);
      const std::string text = std::string(modulated ? "t" : "z") + " =" +
                               fixed(modulated ? x46[0] : z, 6, 3) + ", Monte Carlo hits =" +
                               fixed(0, 5, 0) + ", Error =" + fixed(r.error, 5, 1) + "%";
      if (!r.interrupt) {
        feopeninterrupt(-1.f, -1.f, text);
        r.interrupt = interruptopen = true;
      } else {
        feoutputinterrupt(text);
      }
    }
  }
  bool interrupted = false;
  // Cycle 0 sums the unperturbed model into section; the later cycles sum randomly shifted models
  // into perturbed. Without an error map only cycle 0 runs.
  for (int c = 0; c <= cycles; ++c) {
    if (c >= 1) {
      int bad = 0;
      if (!conhitmc(&bad)) {
        fechybne(-1.f, 30.f, "ADP tensor of the atom " + std::string(usedpart(cm4.Atom(bad))),
                 "isn't positive definite", 0, 2);
        status = 1;
        break;
      }
      std::fill(r.perturbed.begin(), r.perturbed.end(), 0.f);
    }
    for (int pos = 1; pos <= r.A && status == 0; ++pos) {
      // list positions in order of distance, as the atom list keeps them
      const int ord = pdf.ItemOrder(pos);
      // An order entry outside the valid range falls back on the list position.
      const int e = ord >= 1 && ord <= ConMaxPdfItems ? ord : pos;
      const float w = pdf.ItemWeight(e);
      if (w <= 0.f) {
        // An item without weight still counts its P points in the progress.
        if (c == 0 && !r.errmap && !advanceby(r, r.P)) return false;
        continue;
      }
      int ierr = 0;
      float v[3] = {};
      // The call with mode 0 prepares the item, and itemvalue then evaluates it point by point
      // with mode 1, so this has to come first for each item and again in each cycle.
      if (zaklc.MapKind == 4)
        condensity(0.f, e, 0, v, ierr);
      else
        pdfat(nullptr, x46[0], e, 0, ierr);
      if (ierr == 1) {
        const std::string name(usedpart(cm4.Atom(pdf.ItemAtom(e))));
        std::string second = "isn't positive definite";
        if (modulated) second = tofield(second, 24) + "for t=" + fixed(x46[0], 6, 3);
        fechybne(-1.f, 30.f, "ADP tensor of the atom " + name, second, 0, 2);
        // Without modulation the bad tensor spoils every section, so the calculation ends. With
        // modulation it concerns this t, so only the section is marked and the others go on.
        if (!modulated) {
          if (r.progress) feflowchartremove();
          units.ErrFlag = 1;
          return false;
        }
        status = 1;
      } else if (ierr == 2) {
        status = 2;
      }
      if (status != 0) {
        if (c == 0 && !r.errmap && !advanceby(r, static_cast<long long>(mapy.NxCalc(3)) * r.P * r.A))
          return false;
        break;
      }
      // Only the points of the square around the atom's place in the section can lie within
      // the cutoff; the others get nothing from it.
      float loc[3];
      {
        float d[3];
        for (int i = 0; i < 3; ++i) d[i] = pdf.ItemX(i + 1, e) - obrez.SecOrigin(i + 1);
        // Brings the item's place into the coordinates of the section's own axes, with the grid's
        // origin added, so that it can be compared with z and the grid limits.
        for (int i = 1; i <= 3; ++i)
          loc[i - 1] = obrez.SecToCrystInv(i, 1) * d[0] + obrez.SecToCrystInv(i, 2) * d[1] +
                       obrez.SecToCrystInv(i, 3) * d[2] + mapy.XMinCalc(i);
      }
      const float cut = pdf.AtomCutoff, h = mapy.DxCalc(1);
      const bool near = std::fabs(loc[2] - z) <= cut + 0.001f && h > 0.f;
      auto range = [&](int k, int n, int& lo, int& hi) {
        // Rounded outwards, so no point within the cutoff is lost: a place 1.0 from the grid's
        // start with cut 0.5 and h = 0.2 gives points 3 to 9. itemvalue applies the exact cutoff
        // for densities. Both axes are divided by DxCalc(1), so their steps have to be equal.
        lo = std::max(1, static_cast<int>(std::floor((loc[k] - cut - mapy.XMinCalc(k + 1)) / h)) + 1);
        hi = std::min(n, static_cast<int>(std::ceil((loc[k] + cut - mapy.XMinCalc(k + 1)) / h)) + 1);
      };
      // These empty ranges stay when the item is too far from the section's plane; the rows are
      // then only counted.
      int lo1 = 1, hi1 = 0, lo2 = 1, hi2 = 0;
      if (near) {
        range(0, n1, lo1, hi1);
        range(1, n2, lo2, hi2);
      }
      const SectionGrid grid(n1);
      float x[6];
      for (int k = 0; k < 3; ++k) x[3 + k] = x46[k];
      for (int i2 = 1; i2 <= n2; ++i2) {
        int done = 0;
        if (i2 >= lo2 && i2 <= hi2)
          for (int i1 = lo1; i1 <= hi1; ++i1) {
            const int p = (i2 - 1) * n1 + i1 - 1;
            grid.point(i1, i2, i3, x);
            if (itemvalue(e, x, o, v)) {
              if (c == 0) {
                if (r.gradient) {
                  r.gx[p] += w * v[0];
                  r.gy[p] += w * v[1];
                  r.gz[p] += w * v[2];
                } else {
                  r.section[p] += w * v[0];
                }
                r.filled[p] = 1;
              } else if (!r.gradient) {
                r.perturbed[p] += w * v[0];
              }
            }
            ++done;
            if (!r.errmap && !advance(r)) return false;
          }
        if (!r.errmap && n1 > done) {
          // The columns outside the range are counted in one go, and the last of them is left to
          // advance, which also looks for a Cancel.
          r.step += n1 - done - 1;
          if (!advance(r)) return false;
        }
        // Asked once a row, but acted on only after the cycle is complete, so a half-summed map
        // does not enter the variance.
        if (r.errmap && !interrupted) feeventinterrupt(interrupted);
      }
    }
    if (status != 0) break;  // the section is written as it stands
    if (c >= 1) {
      double s1 = 0., s2 = 0.;
      const double cc = c;
      for (int p = 0; p < r.P; ++p) {
        const double d = double(r.perturbed[p]) - r.section[p];
        const double q = d * d / cc;
        // variance holds the mean square deviation from the unperturbed section over the cycles so
        // far, and s1 sums how much this cycle changes it. For one point with deviations 2 and
        // then 0, the second cycle has s1 = 2 and s2 = 4, an error of 70.7%, and the mean goes
        // from 4 to 2. The change must be taken before variance is overwritten.
        s1 += std::fabs(r.variance[p] / cc - q);
        s2 += r.variance[p];
        r.variance[p] = static_cast<float>(q + r.variance[p] * (cc - 1.) / cc);
      }
      // In the first cycle there is no earlier variance to compare with, so the error is set to
      // 100%; later a zero sum means that nothing varies.
      r.error = s2 != 0. ? static_cast<float>(100. * std::sqrt(s1 / s2)) : (c == 1 ? 100.f : 0.f);
      if (r.error < covar.MCErrLimit || interrupted || c == cycles) break;
      feoutputinterrupt(std::string(modulated ? "t" : "z") + " =" + fixed(modulated ? x46[0] : z, 6, 3) +
                        ", Monte Carlo hits =" + fixed(static_cast<float>(c), 5, 0) + ", Error =" +
                        fixed(r.error, 5, 1) + "%");
    }
  }
  if (r.errmap && cycles > 0) {
    for (float& v : r.variance) {
      // Adding and taking away 1 in single precision turns variances below about 6e-8 into zero;
      // volatile keeps the two operations from being folded away. The root then makes a standard
      // deviation of the variance.
      volatile float t = v + 1.f;
      v = std::sqrt(std::max(0.f, t - 1.f));
    }
  }
  return true;
}

void closeall() {
  unitclose(SourceUnit);
  unitclose(MapOut);
  unitclose(ErrOut);
}

bool calculate() {
  Run r;
  r.model = zaklc.MapKind >= 2;
  r.P = mapy.NxCalc(1) * mapy.NxCalc(2);
  if (r.P > ConMaxSectionPoints || r.P < 0) {
    errorbox("dimension of the array \"table\" isn't sufficient");
    return false;
  }
  if (!r.model) {
    r.A = 1;
    const int psrc = mapy.NPointsSection > 0 ? mapy.NPointsSection : mapy.Nx(1) * mapy.Nx(2);
    // At least three source sections must fit into the held words.
    if (psrc <= 0 || ConMaxHeldWords / psrc < 3) {
      errorbox("dimension of the array \"table\" isn't sufficient");
      return false;
    }
    // A general section changes only the first three axes; the extra dimensions are taken over
    // from the source.
    for (int i = 4; i <= 6; ++i) {
      mapy.NxCalc(i) = mapy.Nx(i);
      mapy.XMinCalc(i) = mapy.XMin(i);
      mapy.XMaxCalc(i) = mapy.XMax(i);
      mapy.DxCalc(i) = mapy.Dx(i);
    }
    int q = mapy.Nx(3);
    for (int i = 1; i <= 6; ++i) mapy.PeriodStep(i) = 0.f;
    for (int i = 1; i <= modul.NDim; ++i) {
      const float d = mapy.XMax(i) - mapy.XMin(i);
      // The map closes on itself when its range falls short of a full cell by no more than one
      // step, so the gap may be interpolated from the last point to the first. With Dx = 0.05, the
      // range 0..0.95 qualifies; 0..0.5 does not, and 0..1 already holds both ends.
      if (d >= 1.f - mapy.Dx(i) - 0.0001f && d < 1.f) mapy.PeriodStep(i) = mapy.Dx(i);
    }
    if (mapy.PeriodStep(3) > 0.f) q = mapy.Nx(3) + 1;
    mapy.NSecBuffered = q;
    const int h = std::min(ConMaxHeldWords / psrc, q);
    // every section is read into it before it is used: no clearing
    conwork.Held.resize(static_cast<size_t>(h) * psrc);
  } else {
    r.A = pdf.NItems;
    const int nt = std::max(pdf.NT, 1);
    mapy.NxCalc(4) = nt;
    mapy.XMinCalc(4) = pdf.TMin;
    mapy.XMaxCalc(4) = nt < 2 ? pdf.TMin : pdf.TMax;
    // A single t gets the step 1, as the formula would divide by zero.
    mapy.DxCalc(4) = nt < 2 ? 1.f : (pdf.TMax - pdf.TMin) / static_cast<float>(nt - 1);
    for (int i = 5; i <= 6; ++i) {
      mapy.NxCalc(i) = 1;
      mapy.XMinCalc(i) = mapy.XMaxCalc(i) = 0.f;
      mapy.DxCalc(i) = 1.f;
    }
    for (int i = 4; i <= 6; ++i) mapy.Nx(i) = mapy.NxCalc(i);
    if (modul.NDimI > 0) mapy.TMapOn = 1;
    r.gradient = zaklc.MapKind == 4 && zaklc.DensityKind >= 5;
    // a gradient map's Monte-Carlo cycles would add nothing: no error map for them
    r.errmap = covar.MCOn != 0 && covar.MCCycles > 0 && !r.gradient;
  }
  r.E = mapy.NxCalc(4) * mapy.NxCalc(5) * mapy.NxCalc(6);
  const M81Header h = workheader(r);
  const std::string base = structurebase();
  // the work map of the previous calculation may still be shown from unit 81
  for (const char* ext : {".l81", ".l82"}) {
    const int u = unitofname(base + ext);
    if (u > 0) unitclose(u);
  }
  m81create(MapOut, base + ".l81", h);
  if (units.ErrFlag != 0) return false;
  if (r.errmap) {
    m81create(ErrOut, base + ".l82", h);
    if (units.ErrFlag != 0) return false;
    r.error = 100.f;
  }
  // Reversed limits, so the first value of a normal section replaces both.
  mapy.MapMin = 1e30f;
  mapy.MapMax = -1e30f;
  mapy.OtherMin = mapy.OtherMax = 0.f;
  mapy.NSections = 0;
  if (r.model && r.errmap && !conreadm85()) r.errmap = false;
  if (r.A <= 0) {
    errorbox("no atoms specified to calculate the map");
    return false;
  }
  // Taken in 64 bits, as the product can pass the range of int. An axis without points makes it
  // zero and is refused below.
  const long long total = static_cast<long long>(mapy.NxCalc(3)) * r.P * r.A * r.E;
  if (total <= 0) {
    errorbox("the desired region has zero or negative volume");
    return false;
  }
  static const char* const titles[5] = {"", "Calculation of general section", "Calculation of p.d.f.",
                                        "Calculation of j.p.d.f.", "Calculation of density map"};
  // A run has either the progress window or, for an error map, the interrupt window.
  r.progress = !r.model || !r.errmap;
  if (r.progress) {
    const int ntotal = static_cast<int>(std::min<long long>(total, 2000000000));
    // The display is renewed every half percent, but not more often than every 10 steps: a total
    // of 100000 gives 500.
    const int every = std::max(static_cast<int>(std::lround(0.005 * ntotal)), 10);
    feflowchartopen(-1.f, -1.f, every, ntotal, std::string(titles[std::clamp(zaklc.MapKind, 1, 4)]) + "\n\n",
                    "", "");
  }
  // cleared section by section
  r.section.resize(r.P);
  r.filled.resize(r.P);
  if (r.model) {
    // Without an error map both arrays are empty, and the loops over them do nothing.
    r.variance.assign(r.errmap ? r.P : 0, 0.f);
    r.perturbed.assign(r.errmap ? r.P : 0, 0.f);
    if (r.gradient) {
      r.gx.assign(r.P, 0.f);
      r.gy.assign(r.P, 0.f);
      r.gz.assign(r.P, 0.f);
    }
  }
  // exmap stores into conwork.Section and checks its index against the size, so it must hold the
  // new section's P points, not those of the map shown before.
  if (!r.model) conwork.Section.resize(r.P);
  conwork.SectionStatus.assign(static_cast<size_t>(std::max(1, mapy.NxCalc(3) * r.E)), 0);
  int heldblock = -1;
  for (int e = 1; e <= r.E; ++e) {
    const int idx[3] = {(e - 1) % mapy.NxCalc(4) + 1, ((e - 1) / mapy.NxCalc(4)) % mapy.NxCalc(5) + 1,
                        (e - 1) / (mapy.NxCalc(4) * mapy.NxCalc(5)) + 1};
    float x46[3];
    for (int k = 0; k < 3; ++k) x46[k] = mapy.XMinCalc(4 + k) + (idx[k] - 1) * mapy.DxCalc(4 + k);
    for (int i3 = 1; i3 <= mapy.NxCalc(3); ++i3) {
      const float z = mapy.XMinCalc(3) + (i3 - 1) * mapy.DxCalc(3);
      std::fill(r.filled.begin(), r.filled.end(), 0);
      // sec counts from 0 for the status array; NSections, now one higher, is the section number
      // in the file.
      const int sec = mapy.NSections++;
      conwork.SectionStatus[sec] = 0;
      if (!r.model) {
        std::fill(conwork.Section.begin(), conwork.Section.end(), 0.f);
        const int res = generalpass(r, i3, x46, heldblock);
        if (res == 1) return false;
        if (res == 2) {
          if (r.progress) feflowchartremove();
          errorbox("Fourier maps don't allow to extrapolate all points");
          return false;
        }
        std::copy(conwork.Section.begin(), conwork.Section.begin() + r.P, r.section.begin());
      } else if (!modelsection(r, i3, x46, sec, z)) {
        return false;
      }
      const bool normal = conwork.SectionStatus[sec] == 0;
      for (int p = 0; p < r.P; ++p) {
        if (r.gradient) {
          const float g = std::sqrt(r.gx[p] * r.gx[p] + r.gy[p] * r.gy[p] + r.gz[p] * r.gz[p]);
          // Kind 5 shows the gradient inverted, so flat places stand out: g = 0 gives 1000 and g =
          // 9 gives 100.
          r.section[p] = zaklc.DensityKind == 5 ? 1000.f / (g + 1.f) : g;
        }
        if (normal) {
          mapy.MapMin = std::min(mapy.MapMin, r.section[p]);
          mapy.MapMax = std::max(mapy.MapMax, r.section[p]);
          if (r.errmap) mapy.OtherMax = std::max(mapy.OtherMax, r.variance[p]);
        }
      }
      if (!m81writesection(MapOut, mapy.NSections, r.section.data(), r.P) ||
          (r.errmap && !m81writesection(ErrOut, mapy.NSections, r.variance.data(), r.P))) {
        errorbox("the file could not be written", base + ".l81");
        return false;
      }
      if (r.errmap) obnova();
    }
  }
  m81writeextremes(MapOut, mapy.NSections, mapy.MapMax, mapy.MapMin);
  if (r.errmap) {
    m81writeextremes(ErrOut, mapy.NSections, mapy.OtherMax, 0.f);
    if (r.interrupt) fecloseinterrupt();
    interruptopen = false;
  }
  if (r.progress) feflowchartremove();
  covar.ErrShown = r.errmap ? 1 : 0;
  // Derives the step and the cuts from MapMin and MapMax, so it has to follow the last section.
  setcontours(0);
  if (r.model) {
    const int k = zaklc.DensityKind;
    const bool two = zaklc.MapKind == 4 && k >= 2 && k <= 5;
    mapy.TwoSigned = two ? 1 : 0;
    mapy.SignMode = two ? 0 : 1;
  }
  return true;
}

}  // namespace

void concalcgeneral() {
  units.ErrFlag = 0;
  const bool ok = calculate();
  closeall();
  if (!ok) {
    // calculate can return with its windows still open, so both are closed here; the progress
    // window may already be gone and is asked for first.
    if (feflowchartquest() != 0) feflowchartremove();
    if (interruptopen) fecloseinterrupt();
    interruptopen = false;
    units.ErrFlag = 1;
    return;
  }
  M81Header h;
  if (!m81open(SourceUnit, structurebase() + ".l81", h)) {
    fereaderror(SourceUnit);
    units.ErrFlag = 1;
    return;
  }
  // Up to here the plain grid fields of mapy could still describe the source map; now they are
  // taken from the header of the new one.
  conheadertomapy(h);
  mapy.MapUnit = SourceUnit;
}

}  // namespace vorn
