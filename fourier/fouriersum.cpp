/*
 * Sums the prepared coefficients into a density map, one two-dimensional section at a time.
 * makeplan tabulates the phases along map axes 1 and 2 once; sumsection then folds the
 * coefficients over the fixed coordinates, along axis 2 and along axis 1, which avoids a full sum
 * at each grid point. sumround spreads sections over threads that share the plan and the
 * coefficients but own their work tables, while fouriersum writes the results in order and tracks
 * the extremes. makecostab must have run before, and the limits must already hold the grid.
 */
#include "fourier/fouriersum.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "fourier/fourblocks.h"
#include "fourier/fourcoef.h"
#include "fourier/fourcommands.h"
#include "fourier/fouprelim.h"
#include "fourier/m81file.h"
#include "platform/blocks/konst.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

int threadsWanted = 0;

// The tables of one summation, shared by all sections.
struct SumPlan {
  // nh counts first indices from 0 and nk second indices from kmin, which may be negative; n1 and
  // n2 are the grid points along map axes 1 and 2. Without coefficients nh and nk stay 1 and the
  // map comes out as zeros.
  int ndim = 3, nh = 1, nk = 1, kmin = 0, n1 = 1, n2 = 1;
  std::vector<float> ycos, ysin;  // (k - kmin) * n2 + j2
  std::vector<float> xcos, xsin;  // h * n1 + j1
};

// A running phase start + j step through the table, as the one-dimensional syntheses step it.
void runningtable(int index, float first, float step, int n, float* cs, float* sn) {
  // sncs reduces psi to one cycle in place, so the running phase does not grow with j. With index
  // 3, first 0 and step 0.1 the phases are 0, 0.3, 0.6, 0.9 and then 1.2, which becomes 0.2.
  float psi = static_cast<float>(index) * first;
  const float dpsi = static_cast<float>(index) * step;
  for (int j = 0; j < n; ++j) {
    sncs(psi, sn[j], cs[j]);
    psi += dpsi;
  }
}

SumPlan makeplan() {
  SumPlan p;
  p.ndim = modul.NDim;
  if (!fourcoefs.empty()) {
    p.nh = limits.HFirstMax + 1;
    p.kmin = limits.HSecondMin;
    p.nk = limits.HSecondMax - limits.HSecondMin + 1;
  }
  p.n1 = limits.MapPoints(1);
  p.n2 = limits.MapPoints(2);
  p.ycos.resize(static_cast<std::size_t>(p.nk) * p.n2);
  p.ysin.resize(p.ycos.size());
  for (int k = 0; k < p.nk; ++k)
    runningtable(k + p.kmin, limits.MapFirst(2), limits.MapStep(2), p.n2, &p.ycos[static_cast<std::size_t>(k) * p.n2],
                 &p.ysin[static_cast<std::size_t>(k) * p.n2]);
  p.xcos.resize(static_cast<std::size_t>(p.nh) * p.n1);
  p.xsin.resize(p.xcos.size());
  for (int h = 0; h < p.nh; ++h)
    runningtable(h, limits.MapFirst(1), limits.MapStep(1), p.n1, &p.xcos[static_cast<std::size_t>(h) * p.n1],
                 &p.xsin[static_cast<std::size_t>(h) * p.n1]);
  return p;
}

// The work tables of one thread.
struct SumWork {
  // Members are initialised in the order declared here, and tim and uim take their sizes from tre
  // and ure, so each pair must keep its order.
  std::vector<double> tre, tim, ure, uim, rho;
  explicit SumWork(const SumPlan& p)
      : tre(static_cast<std::size_t>(p.nh) * p.nk), tim(tre.size()),
        ure(static_cast<std::size_t>(p.nh) * p.n2), uim(ure.size()),
        rho(static_cast<std::size_t>(p.n1) * p.n2) {}
};

// Section s (0-based) into section.
void sumsection(const SumPlan& p, int s, SumWork& w, float* section) {
  float x[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  // The section number is split like digits of mixed base, with map axis 3 running fastest. With 4
  // points on axis 3, section 6 is point 2 of axis 3 and point 1 of axis 4, both counted from 0.
  int rest = s;
  for (int a = 3; a <= 6; ++a) {
    const int n = limits.MapPoints(a);
    x[a - 1] = limits.MapFirst(a) + static_cast<float>(rest % n) * limits.MapStep(a);
    rest /= n;
  }
  std::fill(w.tre.begin(), w.tre.end(), 0.0);
  std::fill(w.tim.begin(), w.tim.end(), 0.0);
  std::fill(w.ure.begin(), w.ure.end(), 0.0);
  std::fill(w.uim.begin(), w.uim.end(), 0.0);
  std::fill(w.rho.begin(), w.rho.end(), 0.0);
  // The fixed coordinates of the section: T(h1, h2).
  for (const FourCoef& c : fourcoefs) {
    float phi = x[2] * static_cast<float>(c.h[2]);
    if (p.ndim > 3) phi += x[3] * static_cast<float>(c.h[3]);
    if (p.ndim > 4) phi += x[4] * static_cast<float>(c.h[4]);
    if (p.ndim > 5) phi += x[5] * static_cast<float>(c.h[5]);
    float sn = 0.f, cs = 0.f;
    sncs(phi, sn, cs);
    // The first index must lie in 0 to HFirstMax and the second in HSecondMin to HSecondMax, or
    // the slot falls outside its row or the table.
    const std::size_t at = static_cast<std::size_t>(c.h[0]) * p.nk + (c.h[1] - p.kmin);
    // The pair is A + iB turned by the phase -phi. The two later steps turn it in the same way,
    // and the last keeps the real part, which is the sum of A cos + B sin over the full phase.
    w.tre[at] += c.a * cs + c.b * sn;
    w.tim[at] += c.b * cs - c.a * sn;
  }
  // Along map axis 2.
  for (int h = 0; h < p.nh; ++h)
    for (int k = 0; k < p.nk; ++k) {
      const double tr = w.tre[static_cast<std::size_t>(h) * p.nk + k];
      const double ti = w.tim[static_cast<std::size_t>(h) * p.nk + k];
      // Index pairs that no coefficient reaches stay exactly zero and cost no pass along the axis.
      if (tr == 0.0 && ti == 0.0) continue;
      const float* cs = &p.ycos[static_cast<std::size_t>(k) * p.n2];
      const float* sn = &p.ysin[static_cast<std::size_t>(k) * p.n2];
      double* ur = &w.ure[static_cast<std::size_t>(h) * p.n2];
      double* ui = &w.uim[static_cast<std::size_t>(h) * p.n2];
      for (int j2 = 0; j2 < p.n2; ++j2) {
        ur[j2] += tr * cs[j2] + ti * sn[j2];
        ui[j2] += ti * cs[j2] - tr * sn[j2];
      }
    }
  // Along map axis 1.
  for (int j2 = 0; j2 < p.n2; ++j2) {
    double* rho = &w.rho[static_cast<std::size_t>(j2) * p.n1];
    for (int h = 0; h < p.nh; ++h) {
      const double ur = w.ure[static_cast<std::size_t>(h) * p.n2 + j2];
      const double ui = w.uim[static_cast<std::size_t>(h) * p.n2 + j2];
      const float* cs = &p.xcos[static_cast<std::size_t>(h) * p.n1];
      const float* sn = &p.xsin[static_cast<std::size_t>(h) * p.n1];
      for (int j1 = 0; j1 < p.n1; ++j1) rho[j1] += ur * cs[j1] + ui * sn[j1];
    }
  }
  for (std::size_t i = 0; i < w.rho.size(); ++i) section[i] = static_cast<float>(w.rho[i]);
}

// Sections first .. first + count - 1 into out, thread t taking every nthreads-th of them.
void sumround(const SumPlan& p, int first, int count, std::vector<SumWork>& work, std::vector<float>& out) {
  const std::size_t points = static_cast<std::size_t>(p.n1) * p.n2;
  // A last short round may have fewer sections than threads. With 10 sections and 4 threads,
  // thread 1 takes 1, 5 and 9; as each thread writes its own sections and work tables, no lock is
  // needed.
  const int nthreads = std::min(static_cast<int>(work.size()), count);
  auto part = [&](int t) {
    for (int i = t; i < count; i += nthreads) sumsection(p, first + i, work[t], &out[i * points]);
  };
  if (nthreads == 1) {
    part(0);
    return;
  }
  std::vector<std::thread> pool;
  for (int t = 0; t < nthreads; ++t) pool.emplace_back(part, t);
  for (std::thread& th : pool) th.join();
}

std::string freeform(float v) {
  std::string s;
  recwrite("(f15.2)", {v}, s);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

// The extremes of the map of the unweighted coefficients, summed section by section without
// being kept: the residual density of a weighted difference map is that of Fo - Fc.
void unweightedextremes(const SumPlan& plan, std::vector<SumWork>& work, std::vector<float>& sections, int round,
                        float& most, float& least) {
  // sumsection reads a and b, so the unweighted values are swapped in for the duration and swapped
  // back at the end. The plan stays valid because the indices do not change.
  for (FourCoef& c : fourcoefs) {
    std::swap(c.a, c.ua);
    std::swap(c.b, c.ub);
  }
  most = least = 0.f;
  const std::size_t points = static_cast<std::size_t>(limits.SectionPoints);
  for (int first = 0; first < limits.SectionCount; first += round) {
    const int count = std::min(round, limits.SectionCount - first);
    sumround(plan, first, count, work, sections);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count) * points; ++i) {
      most = std::max(most, sections[i]);
      least = std::min(least, sections[i]);
    }
  }
  for (FourCoef& c : fourcoefs) {
    std::swap(c.a, c.ua);
    std::swap(c.b, c.ub);
  }
}

void dropscratch() {
  unitclose(82);
  deletefile(klicef.ScratchFile);
  fetmpfilesclear(klicef.ScratchFile);
}

}  // namespace

void setfourierthreads(int n) { threadsWanted = n; }

void makecostab() {
  double a = 0.0;
  for (int k = 1; k <= 1000; ++k) {
    trig.CosTab(k) = static_cast<float>(std::cos(a));
    a += kTwoPi * 0.001;
  }
  // Summing the angle leaves small errors, so the quarter points are set exactly. Entry 1001 lies
  // beyond the loop and is needed by phases that round up to a full cycle.
  trig.CosTab(1) = 1.f;
  trig.CosTab(251) = 0.f;
  trig.CosTab(501) = -1.f;
  trig.CosTab(751) = 0.f;
  trig.CosTab(1001) = 1.f;
}

void sncs(float& x, float& s, float& c) {
  x -= std::trunc(x);
  if (x < 0.f) x += 1.f;
  // x is not negative here, so adding a half and truncating is the nearest integer.
  const int k = static_cast<int>(1000.f * x + 0.5f);
  const float* table = trig.CosTab.data();
  c = table[k];
  // The sine is minus the cosine a quarter cycle, 250 entries, further on. For x = -0.25, reduced
  // to 0.75, k is 750, i is 1001 and s is -CosTab(1001) = -1.
  int i = k + 251;
  if (i > 1001) i -= 1000;
  s = -table[i - 1];
}

void fouriersum() {
  const std::string base = structurebase();
  const std::string m81 = base + ".m81";
  const int maptype = fourint(FourMaptype);
  M81Header head = m81fromlimits(maptype, 10 * (metrics.KPhase - 1) + fourint(FourSubsys));
  m81create(81, m81, head);
  if (units.ErrFlag != 0) {
    dropscratch();
    return;
  }
  const SumPlan plan = makeplan();
  // Two tables over the index pairs and two over first index and axis 2, counted in long long so
  // that large products are not cut to int. With nh 21, nk 41 and 101 by 101 points the check
  // compares 1722 + 4242 + 10201 = 16165 words.
  const long long words = 2LL * plan.nh * plan.nk + 2LL * plan.nh * limits.MapPoints(2);
  if (words + limits.SectionPoints > FourTableWords) {
    fechybne(-1.f, -1.f, "size of the array \"table\" isn't sufficient", "to perform Fourier summation", 1, 2);
    units.ErrFlag = 1;
    unitclose(81, true);
    dropscratch();
    return;
  }
  // Both extremes start from zero, so a map that is positive everywhere reports 0 as its minimum.
  limits.MapMax = 0.f;
  float least = 0.f;
  const int nsec = limits.SectionCount;
  feflowchartopen(-1.f, klicef.WindowY, 1, nsec, "Fourier summation", " ", " ");
  int nthreads = threadsWanted;
  if (nthreads <= 0) {
    // Threads pay only on maps of some size.
    const double cost = static_cast<double>(nsec) *
                        (static_cast<double>(fourcoefs.size()) + static_cast<double>(words) * limits.MapPoints(1));
    // hardware_concurrency may return 0 when the count is unknown; the clamp below lifts that to 1
    // and also keeps threads from outnumbering sections.
    nthreads = cost < 2e7 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
  }
  nthreads = std::clamp(nthreads, 1, std::max(1, nsec));
  std::vector<SumWork> work(static_cast<std::size_t>(nthreads), SumWork(plan));
  // A round of sections between two looks at the progress window.
  const int round = nthreads == 1 ? 1 : 4 * nthreads;
  const std::size_t points = static_cast<std::size_t>(limits.SectionPoints);
  std::vector<float> sections(static_cast<std::size_t>(round) * points);
  int counter = 0;
  for (int first = 0; first < nsec; first += round) {
    const int count = std::min(round, nsec - first);
    // The sections are summed in parallel but written below in order by this one thread, after
    // sumround has joined its threads.
    sumround(plan, first, count, work, sections);
    for (int t = 0; t < count; ++t) {
      int ich = 0;
      feflowchartevent(counter, ich);
      if (ich == 3) {
        budebreak();
        if (units.ErrFlag != 0) return;
      }
      const float* sec = &sections[t * points];
      for (std::size_t i = 0; i < points; ++i) {
        limits.MapMax = std::max(limits.MapMax, sec[i]);
        least = std::min(least, sec[i]);
      }
      if (!m81writesection(81, first + t + 1, sec, static_cast<int>(points))) {
        fechybne(-1.f, -1.f, "the map file " + m81 + " cannot be written", "", 1, 2);
        units.ErrFlag = 1;
        feflowchartremove();
        unitclose(81, true);
        dropscratch();
        return;
      }
    }
  }
  m81writeextremes(81, nsec, limits.MapMax, least);
  if (units.ListingActive) {
    newln(1);
    std::string line = "Maximal density : " + freeform(limits.MapMax) + ", minimal density : " + freeform(least);
    if (line.size() > 80) line.resize(80);
    unitwriterecord(units.ListingUnit, line);
  }
  if (maptype == 6) {
    float most = limits.MapMax, lowest = least;
    // With weighting on, the extremes for the temporary file come from a second summation. They go
    // into local values, so MapMax and the map on unit 81 keep the weighted results.
    if (fourint(FourWeight) == 1) {
      unweightedextremes(plan, work, sections, round, most, lowest);
      if (units.ListingActive) {
        newln(1);
        std::string line = "Without the weighting: maximal density : " + freeform(most) +
                           ", minimal density : " + freeform(lowest);
        if (line.size() > 80) line.resize(80);
        unitwriterecord(units.ListingUnit, line);
      }
    }
    openfile(89, base + "_fourier.tmp", "formatted", "unknown");
    if (units.ErrFlag == 0) {
      std::string values;
      recwrite("(2f8.2)", {most, lowest}, values);
      unitwriterecord(89, "fourier");
      unitwriterecord(89, "rhomax/min:" + values);
      unitwriterecord(89, "end");
      unitclose(89);
    }
  }
  feflowchartremove();
  dropscratch();
}

}  // namespace vorn
