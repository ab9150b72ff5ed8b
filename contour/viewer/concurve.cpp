// Curves through the displayed map: their points and the profiles along them.
#include "contour/viewer/concurve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contour/sections/extmap.h"
#include "contour/viewer/rezmc.h"
#include "contour/sections/trpor.h"
#include "crystal/atoms/atsym.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/worksp.h"

namespace vorn {

Curvprof curvprof;

namespace {

// Picture to section coordinates and back.
void pictosec(const float* pic, float* sec) {
  // The two directions take their matrices from different places, obrez for the inverse and worksp
  // for the forward one. A point goes there and back unchanged only while obrez.PlotMatrixInv is
  // the inverse of worksp.PlotMatrix.
  for (int i = 1; i <= 3; ++i)
    sec[i - 1] = obrez.PlotMatrixInv(i, 1) * pic[0] + obrez.PlotMatrixInv(i, 2) * pic[1] +
                 obrez.PlotMatrixInv(i, 3) * pic[2];
}
void sectopic(const float* sec, float* pic) {
  for (int i = 1; i <= 3; ++i)
    pic[i - 1] = worksp.PlotMatrix(i, 1) * sec[0] + worksp.PlotMatrix(i, 2) * sec[1] +
                 worksp.PlotMatrix(i, 3) * sec[2];
}

// The limit lies 1 below CurveUndefined, so the mark 50000 is recognised without a test for
// equality. A computed potential of 49999 or more would count as undefined too.
bool undefinedpot(float v) { return v >= 49999.f; }

}  // namespace

// A blank text leaves point i as it was. A text with a positive res is refused before anything of
// concurv is written, so a bad entry never half changes a point.
void consetpointcurve(const std::string& text, int i, int& ierr) {
  ierr = 0;
  if (usedpart(text).empty()) return;
  std::string t(usedpart(text));
  float x[3] = {};
  int res = 0;
  ctiat(t, x, res);
  if (res > 0) {
    ierr = res;
    return;
  }
  Concurv& c = concurv;
  const bool numbers = res == 0;
  // The text is kept only for an atom reference. A point given by numbers gets a blank CurveText
  // and lives in its coordinates alone.
  c.CurveText(i) = numbers ? std::string(80, ' ') : tofield(t, 80);
  float sec[3];
  // Both branches fill the picture and the fractional coordinates. Picture numbers go through the
  // section to CurveX, while fractional numbers and atoms go the other way to CurveXPic.
  if (c.CurveKind == 1 && numbers) {
    x[2] = 0.f;
    for (int k = 1; k <= 3; ++k) c.CurveXPic(k, i) = x[k - 1];
    pictosec(x, sec);
    prevod(1, sec, c.CurveX.col(i));
  } else {
    for (int k = 1; k <= 3; ++k) c.CurveX(k, i) = x[k - 1];
    prevod(0, x, sec);
    sectopic(sec, c.CurveXPic.col(i));
  }
}

void concurveprofile(const float* map, const float* errmap) {
  Concurv& c = concurv;
  Curvprof& p = curvprof;
  const int n = std::min(c.NCurvePoints, ConMaxCurvePoints);
  // With fewer than two points NSeg is 0, and the loops over segments in the functions below then
  // do nothing, so old table contents are not used.
  p.NSeg = std::max(n - 1, 0);
  p.CurvLength = 0.f;
  p.PotMax = -99999.f;
  if (n < 2) return;
  float s[ConMaxCurvePoints][3];
  for (int i = 1; i <= n; ++i) {
    pictosec(c.CurveXPic.col(i), s[i - 1]);
    prevod(1, s[i - 1], c.CurveX.col(i));
    for (int k = 1; k <= 2; ++k) {
      // The limits are sorted first because an axis may run from high to low, and std::clamp needs
      // lo not above hi.
      const float lo = std::min(mapy.XMin(k), mapy.XMax(k)), hi = std::max(mapy.XMin(k), mapy.XMax(k));
      s[i - 1][k - 1] = std::clamp(s[i - 1][k - 1], lo, hi);
    }
  }
  for (int i = 2; i <= n; ++i) {
    double d2 = 0.;
    for (int k = 1; k <= 3; ++k) {
      // The 101 samples of a segment have 100 intervals between them, hence the factor 0.01. A
      // segment 5 long gets SegH 0.05.
      p.SegStep(k, i - 1) = 0.01f * (s[i - 1][k - 1] - s[i - 2][k - 1]);
      const double d = double(c.CurveXPic(k, i)) - c.CurveXPic(k, i - 1);
      d2 += d * d;
    }
    p.SegH(i - 1) = static_cast<float>(0.01 * std::sqrt(d2));
    p.CurvLength += 100.f * p.SegH(i - 1);
  }
  const bool twosigned = zaklc.DensityKind == 2;
  const float* err = covar.MCOn != 0 ? errmap : nullptr;
  const float tk = pdf.Temperature * pdf.Boltzmann;
  float x = 0.f;
  for (int i = 1; i < n; ++i) {
    float q[2] = {s[i - 1][0], s[i - 1][1]};
    for (int j = 1; j <= CurveSamples; ++j) {
      const float d = extmap(q[0], q[1], map) + zaklc.ValueOffset;
      const float e = err ? extmap(q[0], q[1], err) : 0.f;
      if (err) p.CurvDenEsd(j, i) = e;
      if (!twosigned) {
        // The potential is tk * ln(MapMax / d), so a density of a tenth of MapMax gives about
        // 2.303 tk. A density or a MapMax that is not positive has no logarithm and gets the mark.
        const float ratio = d > 0.f ? mapy.MapMax / d : 0.f;
        if (d <= 0.f || !(ratio > 0.f)) {
          p.CurvPot(j, i) = p.CurvPotEsd(j, i) = CurveUndefined;
        } else {
          p.CurvPot(j, i) = tk * std::log(ratio);
          // The uncertainty of a logarithm is the relative one of the density, so e = 0.1 at d = 2
          // gives 0.05 tk.
          if (err) p.CurvPotEsd(j, i) = tk * e / d;
        }
        p.PotMax = std::max(p.PotMax, p.CurvPot(j, i));
      }
      p.CurvX(j, i) = x;
      p.CurvDen(j, i) = d;
      // No step follows the last sample. The next segment therefore begins at the same x, and q
      // restarts from the stored point, so rounding does not pile up along the polyline.
      if (j < CurveSamples) {
        q[0] += p.SegStep(1, i);
        q[1] += p.SegStep(2, i);
        x += p.SegH(i);
      }
    }
  }
}

// Needs NSeg and CurvDen from concurveprofile. For a two-signed density it stops after the density
// uncertainties, as there is no potential.
int concurveerrors() {
  Curvprof& p = curvprof;
  if (p.NSeg < 1) return 1;
  if (covar.MCOn != 0) return 0;  // the error map gave them
  if (rezmc(concurv.CurveX, p.NSeg + 1, p.CurvDen, p.CurvDenEsd) != 0) return 1;
  if (zaklc.DensityKind == 2) return 0;
  const float tk = pdf.Temperature * pdf.Boltzmann;
  for (int i = 1; i <= p.NSeg; ++i)
    for (int j = 1; j <= CurveSamples; ++j)
      p.CurvPotEsd(j, i) = p.CurvDen(j, i) > 0.f ? tk * p.CurvDenEsd(j, i) / p.CurvDen(j, i) : CurveUndefined;
  return 0;
}

void concurvederivative() {
  Curvprof& p = curvprof;
  p.DerMax = -99999.f;
  for (int i = 1; i <= p.NSeg; ++i) {
    const float h = p.SegH(i);
    // Undefined derivatives become -1, which no real one can be, since real ones are absolute
    // values. Inner samples use both neighbours: potentials 3 and 5 with h = 0.5 give 2 / 1 = 2.
    // The end samples have one neighbour within the segment and use the single step h.
    auto der = [&](int j1, int j2, float step) {
      const float a = p.CurvPot(j2, i), b = p.CurvPot(j1, i);
      // A segment of no length has no derivative either.
      if (undefinedpot(a) || undefinedpot(b) || !(step > 0.f)) return -1.f;
      return std::fabs(a - b) / step;
    };
    p.CurvDer(1, i) = der(1, 2, h);
    for (int j = 2; j < CurveSamples; ++j) p.CurvDer(j, i) = der(j - 1, j + 1, 2.f * h);
    p.CurvDer(CurveSamples, i) = der(CurveSamples - 1, CurveSamples, h);
    for (int j = 1; j <= CurveSamples; ++j) p.DerMax = std::max(p.DerMax, p.CurvDer(j, i));
  }
}

// Marks go to 1.01 ymax, just above the view. With DerMax 4 and ymax 20 a derivative of 2 becomes
// 10 and a mark 20.2; a second call with ymax 10 turns that into 10.1, so the order above the view
// is kept.
void concurvescale(float ymax) {
  Curvprof& p = curvprof;
  const float f = p.DerMax > 0.f ? ymax / p.DerMax : 1.f;
  for (int i = 1; i <= p.NSeg; ++i)
    for (int j = 1; j <= CurveSamples; ++j) {
      float& d = p.CurvDer(j, i);
      d = d >= 0.f ? d * f : 1.01f * ymax;
    }
  p.DerMax = ymax;
}

void concurvetemperature(float t) {
  Curvprof& p = curvprof;
  const float old = pdf.Temperature;
  pdf.Temperature = t;
  // Without a positive old temperature there is no ratio to scale by, so the new one is stored and
  // the tables stay.
  if (!(old > 0.f)) return;
  // The potential and its uncertainty are proportional to the temperature, so going from 150 to
  // 300 doubles both without reading the map. CurvDer follows once concurvederivative runs on the
  // new values.
  const float f = t / old;
  // The marks of undefined values stay marks.
  for (int i = 1; i <= p.NSeg; ++i)
    for (int j = 1; j <= CurveSamples; ++j) {
      float& v = p.CurvPot(j, i);
      float& e = p.CurvPotEsd(j, i);
      if (!undefinedpot(v)) v *= f;
      if (!undefinedpot(e)) e *= f;
    }
}

}  // namespace vorn
