// Monte-Carlo uncertainties along a curve.
#include "contour/viewer/rezmc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "contour/density/conreadm85.h"
#include "contour/contour.h"
#include "contour/density/pdfat.h"
#include "crystal/model/cm4.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/maths/random.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/messages/feinterrupt.h"

namespace vorn {

// Estimates the uncertainty of the density along a curve by repeated random draws. rezmc asks for
// the number of cycles and the accuracy limit, then in each cycle lets conhitmc draw and sums the
// weighted item densities at every sample. The squared deviation from the given density goes into
// a running mean in sig, whose root is the result. The density function is called through
// rezmcdensity, so another one can be put in its place before the run.
RezmcDensity rezmcdensity = pdfat;

namespace {

std::string progress(int k, float r) {
  char b[48];
  std::snprintf(b, sizeof b, "Monte Carlo hits :%5d Error :%5.1f%%", k, static_cast<double>(r));
  return b;
}

}  // namespace

void defmontecarlo(int& ich) {
  // A count of 0 means not yet chosen; rezmc sets it back to 0 after a cancel or a bad count, so
  // the next dialog offers 1000 again.
  if (covar.MCCycles == 0) covar.MCCycles = 1000;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 2, "Parameters for Monte Carlo calculation", 0, colors.ColorLightGray, 0,
                0);
  fequestedwmake(id, 5.f, 1, 100.f, 1, "%Number of iteration steps", "L", 45.f, defsize.EdwYd, 0);
  const int steps = edw.EdwLastMade;
  fequestintedwopen(steps, covar.MCCycles, false);
  fequestedwmake(id, 5.f, 2, 100.f, 2, "%Accuracy limit in %", "L", 45.f, defsize.EdwYd, 0);
  const int accuracy = edw.EdwLastMade;
  fequestrealedwopen(accuracy, covar.MCErrLimit, false, false);
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) {
    fequestintfromedw(steps, covar.MCCycles);
    fequestrealfromedw(accuracy, covar.MCErrLimit);
  }
  fequestremove(id);
}

int rezmc(const Arr2<float, 3, ConMaxCurvePoints>& x, int n, const Arr2<float, CurveSamples, CurveSegments>& den,
          Arr2<float, CurveSamples, CurveSegments>& sig) {
  n = std::min(n, ConMaxCurvePoints);
  if (!conreadm85()) return 1;
  int ich = 0;
  defmontecarlo(ich);
  if (ich != 0) {
    covar.MCCycles = 0;
    return 1;
  }
  if (covar.MCCycles < 1) {
    fechybne(-1.f, -1.f, "the number of iteration steps must be positive", "the error curve will not be calculated",
             0, 2);
    covar.MCCycles = 0;
    return 1;
  }
  // The same curve on the same map draws the same sequence.
  resetrandom();
  ran1(n * mapy.NPointsSection);
  float r = 100.f;
  feopeninterrupt(-1.f, -1.f, progress(0, r));
  bool brk = false;
  // sig holds mean squares until the end of the run and has to start from zero.
  for (int i = 1; i < n; ++i)
    for (int j = 1; j <= CurveSamples; ++j) sig(j, i) = 0.f;
  Arr2<float, CurveSamples, CurveSegments> w;
  int done = 0;
  for (int k = 1; k <= covar.MCCycles; ++k) {
    int bad = 0;
    if (!conhitmc(&bad)) {
      fecloseinterrupt();
      fechybne(-1.f, -1.f, "ADP tensor of the atom " + std::string(usedpart(cm4.Atom(bad))),
               "isn't positive definite", 0, 2);
      return 1;
    }
    done = k;
    w.fill(0.f);
    for (int m = 1; m <= pdf.NItems; ++m) {
      // An order entry outside the item table is replaced by the plain index m.
      const int e = pdf.ItemOrder(m) >= 1 && pdf.ItemOrder(m) <= ConMaxPdfItems ? pdf.ItemOrder(m) : m;
      const float wt = pdf.ItemWeight(e);
      if (wt <= 0.f) continue;
      int ierr = 0;
      // The call with mode 0 and no point comes once per item, ahead of the calls with mode 1 at
      // the samples.
      rezmcdensity(nullptr, 0.f, e, 0, ierr);
      for (int i = 1; i < n; ++i) {
        float s[3], p[3];
        for (int c = 0; c < 3; ++c) {
          // Steps of a hundredth of the segment: sample 51 lies halfway, and sample 101 is the end
          // point.
          s[c] = 0.01f * (x(c + 1, i + 1) - x(c + 1, i));
          p[c] = x(c + 1, i);
        }
        for (int j = 1; j <= CurveSamples; ++j) {
          w(j, i) += wt * rezmcdensity(p, 0.f, e, 1, ierr);
          for (int c = 0; c < 3; ++c) p[c] += s[c];
        }
      }
    }
    if (!brk) feeventinterrupt(brk);
    // Weights of the running mean: squared deviations of 4 and then 2 give 4 after the first cycle
    // and 0.5 * 2 + 0.5 * 4 = 3 after the second.
    const double w1 = 1. / k, w2 = double(k - 1) / k;
    double s1 = 0., s2 = 0.;
    for (int i = 1; i < n; ++i)
      for (int j = 1; j <= CurveSamples; ++j) {
        const double d = double(w(j, i)) - den(j, i);
        const double q = w1 * d * d;
        // The first sample of a later segment repeats the last of the one before.
        if (j > 1 || i == 1) {
          // The term is the size of the change that this cycle makes to sig, so it has to be taken
          // before sig is updated.
          s1 += std::fabs(w1 * sig(j, i) - q);
          s2 += sig(j, i);
        }
        sig(j, i) = static_cast<float>(q + w2 * sig(j, i));
      }
    // The relative change in percent: a sum of changes of 0.01 against a sum of 1 gives 10. In the
    // first cycle the old values are all zero, and r stays at 100.
    r = s2 > 0. ? static_cast<float>(100. * std::sqrt(s1 / s2)) : 100.f;
    // An interrupt takes effect after a complete cycle, so the mean over the cycles done is still
    // valid and is returned as a result.
    if (r < covar.MCErrLimit || brk) break;
    if (k == 1 || k % 100 == 0) feoutputinterrupt(progress(k, r));
  }
  feoutputinterrupt(progress(done, r));
  fecloseinterrupt();
  // The mean squares become standard deviations only here.
  for (int i = 1; i < n; ++i)
    for (int j = 1; j <= CurveSamples; ++j) sig(j, i) = std::sqrt(std::max(sig(j, i), 0.f));
  obnova();
  return 0;
}

}  // namespace vorn
